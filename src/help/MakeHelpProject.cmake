# Writes the Qt Help project (.qhp) of the user guide from its contents list.
#   cmake -DSOURCE_DIR=<docs/help> -DOUTPUT=<file.qhp> -P MakeHelpProject.cmake
#
# contents.txt holds one page per line, in the order of the contents; two spaces of indentation
# per level put a page under the one above it; lines starting with # are comments. Each page gives
# its own title (<title>) and index keywords (<meta name="keywords" content="a; b; c">).
# Every other file of the folder (style sheet, pictures) goes into the help file as it is.

cmake_minimum_required(VERSION 3.25)

function(fail msg)
  message(FATAL_ERROR "Ajuda: ${msg}")
endfunction()

file(STRINGS "${SOURCE_DIR}/contents.txt" lines ENCODING UTF-8)

set(toc "")
set(keywords "")
set(listed "")
set(open_levels 0)  # sections still open on the way down
foreach(line IN LISTS lines)
  if(line MATCHES "^[ ]*(#|$)")
    continue()
  endif()
  if(NOT line MATCHES "^(( )*)([^ ].*[^ ]|[^ ])[ ]*$")
    fail("contents.txt: line not understood: '${line}'")
  endif()
  string(LENGTH "${CMAKE_MATCH_1}" indent)
  set(page "${CMAKE_MATCH_3}")
  math(EXPR level "${indent} / 2")
  math(EXPR rest "${indent} % 2")
  if(rest OR level GREATER open_levels)
    fail("contents.txt: '${page}' is indented deeper than the page above it allows")
  endif()
  if(NOT EXISTS "${SOURCE_DIR}/${page}")
    fail("contents.txt names '${page}', which is not in ${SOURCE_DIR}")
  endif()
  if(page IN_LIST listed)
    fail("contents.txt names '${page}' twice")
  endif()
  list(APPEND listed "${page}")

  file(READ "${SOURCE_DIR}/${page}" html)
  if(NOT html MATCHES "<title>([^<]+)</title>")
    fail("${page} has no <title>")
  endif()
  string(STRIP "${CMAKE_MATCH_1}" title)
  string(REPLACE "\"" "&quot;" title "${title}")
  if(NOT html MATCHES "<meta name=\"keywords\" content=\"([^\"]*)\"")
    fail("${page} has no <meta name=\"keywords\" content=\"...\">")
  endif()
  set(words "${CMAKE_MATCH_1}")
  foreach(word IN LISTS words)  # CMake lists are ';'-separated: one keyword per item
    string(STRIP "${word}" word)
    if(NOT word STREQUAL "")
      string(APPEND keywords "      <keyword name=\"${word}\" ref=\"${page}\"/>\n")
    endif()
  endforeach()

  # Close the sections this page is not inside of, then open its own.
  while(open_levels GREATER level)
    math(EXPR open_levels "${open_levels} - 1")
    string(REPEAT "  " ${open_levels} pad)
    string(APPEND toc "      ${pad}</section>\n")
  endwhile()
  string(REPEAT "  " ${level} pad)
  string(APPEND toc "      ${pad}<section title=\"${title}\" ref=\"${page}\">\n")
  math(EXPR open_levels "${level} + 1")
endforeach()
while(open_levels GREATER 0)
  math(EXPR open_levels "${open_levels} - 1")
  string(REPEAT "  " ${open_levels} pad)
  string(APPEND toc "      ${pad}</section>\n")
endwhile()
if(listed STREQUAL "")
  fail("contents.txt lists no page")
endif()

# A page written but left out of the contents could only be found by chance: refuse it.
set(files "")
file(GLOB all RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
list(SORT all)
foreach(f IN LISTS all)
  if(f MATCHES "\\.html$" AND NOT f IN_LIST listed)
    fail("${f} is not in contents.txt (add one line for it)")
  endif()
  if(NOT f MATCHES "^(contents\\.txt|.*\\.qhcp|CMakeLists\\.txt)$")
    string(APPEND files "      <file>${f}</file>\n")
  endif()
endforeach()

file(WRITE "${OUTPUT}" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<QtHelpProject version=\"1.0\">
  <namespace>zepo.ajuda</namespace>
  <virtualFolder>ajuda</virtualFolder>
  <filterSection>
    <toc>
${toc}    </toc>
    <keywords>
${keywords}    </keywords>
    <files>
${files}    </files>
  </filterSection>
</QtHelpProject>
")
