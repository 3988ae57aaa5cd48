# zepo_add_test(NAME [NO_UNITY] SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable per suite; every test runs headless (offscreen Qt platform).
#
# Every test program compiles with one precompiled header (GoogleTest, QtTest and the Qt headers
# the tests use most), built once by the small program zepo_test_pch and reused by all of them.
# A reused header must be compiled with the same flags and macros as its users: every test links
# Qt Widgets and QtTest (QT_WIDGETS_LIB, QT_TESTLIB_LIB), and the two macros QtTest defines per
# folder (QT_TESTCASE_SOURCEDIR, QT_TESTCASE_BUILDDIR, for QTEST_MAIN and QFINDTESTDATA, which the
# tests do not use) are taken back after the definitions (-U comes after -D on the command line).
#
# The test programs' own code is compiled with -O1: it only drives the libraries (compiled like the
# client) and compiles a third faster. The programs are unity builds: their files are compiled a few
# at a time in one unit, so the precompiled header is loaded and GoogleTest's and Qt's templates are
# instantiated once per batch instead of once per file. A file's helpers therefore live in a named
# namespace of their own or in tests/support, never under the same name in two files of a program.
set(ZEPO_TEST_PCH_FLAGS -UQT_TESTCASE_SOURCEDIR -UQT_TESTCASE_BUILDDIR -O1)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/zepo_test_pch.cpp CONTENT "int main() { return 0; }\n")
add_executable(zepo_test_pch ${PROJECT_BINARY_DIR}/zepo_test_pch.cpp)
target_link_libraries(zepo_test_pch PRIVATE GTest::gtest Qt6::Widgets Qt6::Test)
target_compile_options(zepo_test_pch PRIVATE ${ZEPO_TEST_PCH_FLAGS})
target_precompile_headers(zepo_test_pch PRIVATE
  <gtest/gtest.h> <QTest> <QApplication> <QComboBox> <QDate> <QDialog> <QDir> <QFile> <QLabel>
  <QLineEdit> <QMessageBox> <QProcess> <QPushButton> <QRadioButton> <QString> <QStringList>
  <QTabWidget> <QTableView> <QTableWidget> <QTimer> <functional> <memory> <stdexcept>)

function(zepo_add_test name)
  cmake_parse_arguments(T "NO_UNITY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Qt6::Core Qt6::Widgets Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${ZEPO_TEST_PCH_FLAGS})
  target_precompile_headers(${name} REUSE_FROM zepo_test_pch)
  if(NOT T_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZEPO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 300)
endfunction()
