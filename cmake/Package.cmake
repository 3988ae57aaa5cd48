# The Debian package of the workstations: the client `zepo` and the operators' tool `zepo-admin`
# in /usr/bin, the user guide in /usr/share/zepo (the client looks for it in ../share/zepo beside
# itself), the menu entry and its icon. The schema steps are compiled into the programs.
# Built by scripts/package: `cpack -G DEB` on an already built tree (installing builds nothing).

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/data/Version.h)

# The package's version: the program's, and where the checkout is not exactly at a tag naming it,
# the commit it was built from (`git describe`), so that two builds of one version differ.
set(ZEPO_PACKAGE_VERSION ${PROJECT_VERSION})
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --long --dirty --always
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE ZEPO_GIT_DESCRIBE OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE git_result)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE ZEPO_GIT_COUNT OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
  if(git_result EQUAL 0 AND ZEPO_GIT_DESCRIBE)
    if(ZEPO_GIT_DESCRIBE MATCHES "^v?${PROJECT_VERSION}-0-g[0-9a-f]+$")
      # Exactly at the version's tag: the plain version.
    elseif(ZEPO_GIT_DESCRIBE MATCHES "^.*-([0-9]+)-g([0-9a-f]+)(-dirty)?$")
      set(ZEPO_PACKAGE_VERSION "${PROJECT_VERSION}+git${CMAKE_MATCH_1}.g${CMAKE_MATCH_2}")
    elseif(ZEPO_GIT_DESCRIBE MATCHES "^([0-9a-f]+)(-dirty)?$")
      # No tag yet: the number of commits keeps later builds ordered after earlier ones.
      set(ZEPO_PACKAGE_VERSION "${PROJECT_VERSION}+git${ZEPO_GIT_COUNT}.g${CMAKE_MATCH_1}")
    endif()
    if(ZEPO_GIT_DESCRIBE MATCHES "-dirty$")
      string(APPEND ZEPO_PACKAGE_VERSION ".dirty")
    endif()
  endif()
endif()
# Only zepo-admin.cpp sees it, so a new commit recompiles one file.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/app/admin.cpp
             TARGET_DIRECTORY zepo-admin
             APPEND PROPERTY COMPILE_DEFINITIONS ZEPO_PACKAGE_VERSION="${ZEPO_PACKAGE_VERSION}")

# The icon, drawn once as SVG; the PNG sizes are rendered from it when rsvg-convert is there.
set(ZEPO_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/zepo.svg)
set(ZEPO_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(RSVG_CONVERT rsvg-convert)
set(ZEPO_ICON_DIR ${PROJECT_BINARY_DIR}/packaging/icons)
if(RSVG_CONVERT)
  set(icon_files)
  foreach(size ${ZEPO_ICON_SIZES})
    set(png ${ZEPO_ICON_DIR}/${size}x${size}/apps/zepo.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEPO_ICON_DIR}/${size}x${size}/apps
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${ZEPO_ICON_SVG}
      DEPENDS ${ZEPO_ICON_SVG} VERBATIM)
    list(APPEND icon_files ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(zepo_icons ALL DEPENDS ${icon_files})
else()
  message(STATUS "rsvg-convert not found: the package carries the SVG icon only (scripts/deps installs it)")
  add_custom_target(zepo_icons)
endif()

install(TARGETS zepo zepo-admin RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zepo.desktop DESTINATION share/applications)
install(FILES ${ZEPO_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps)

# `cpack` installs what is already built: scripts/package builds just the targets above first,
# never the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME zepo)
set(CPACK_PACKAGE_VERSION ${ZEPO_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "ZEPO")
set(CPACK_PACKAGE_CONTACT "Equipe ZEPO <zepo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ZEPO - Sistema Zepo de Pós-Graduação")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Cliente de mesa da secretaria de pós-graduação e das secretarias de curso: cursos, currículos, "
  "disciplinas, ofertas, alunos, matrículas, notas, trabalhos, diplomas, históricos, listagens, "
  "finanças das turmas, publicação na base da Internet e correio aos alunos. Trabalha sobre um "
  "banco Firebird compartilhado ou, numa estação só, sobre um banco embutido. Inclui zepo-admin, "
  "a ferramenta do operador.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
# What the programs link comes from dpkg-shlibdeps; besides it, what they load at run time: the
# embedded engine (libEngine12.so, loaded by the client library), Qt's Portuguese texts, the SQLite
# driver of the help engine.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "firebird3.0-server-core, libfbclient2, qt6-translations-l10n, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins")
# LibreOffice turns filled documents into PDF when present.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-writer-nogui, firebird3.0-server")
set(CPACK_GENERATOR DEB)
include(CPack)
