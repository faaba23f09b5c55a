# The layering test: every #include "..." under src/ must point down the
# layers (see the README's Layout section). Run as
#   cmake -DSRC=<source folder>/src [-DREADME=<source folder>/README.md] -P CheckLayers.cmake
# and fails with one line per include that points the wrong way, and, given
# the README, per folder of src/ its Layout section does not name.
#
#   src/platform  may not include shared/, analysis/, tools/ or launcher/
#   src/shared    may not include analysis/, tools/ or launcher/
#   src/tools     may not include analysis/
#   no file includes a program folder (src/<group>/<id>/) other than its own;
#   src/<group>/frame/ is the group's frame, every other folder of a group
#   a program (with its main.cpp), and the suite's id list
#   (src/shared/launch/SuitePrograms.cpp) names exactly those programs;
#   no circle among the folders of src/platform or src/shared (CheckCycles.cmake)
#   every header declares the namespace of its folder (CheckNamespaces.cmake)

cmake_minimum_required(VERSION 3.20)

if(NOT SRC)
  message(FATAL_ERROR "SRC (the src folder) is not given")
endif()

# The folder of a program whose header the include names, or nothing. Every
# group keeps its frame (and the generators of its files) in frame/; every
# other folder of a group is a program's.
function(program_folder include out)
  set(folder "")
  if(include MATCHES "^((launcher|tools|analysis/steps|analysis/run)/([^/]+))/" AND NOT CMAKE_MATCH_3 STREQUAL "frame")
    set(folder ${CMAKE_MATCH_1})
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.hpp ${SRC}/*.cpp)
set(wrong "")
foreach(source IN LISTS sources)
  file(STRINGS ${SRC}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(include ${CMAKE_MATCH_1})
    set(forbidden "")
    if(source MATCHES "^platform/")
      set(forbidden "^(shared|analysis|tools|launcher)/")
    elseif(source MATCHES "^shared/")
      set(forbidden "^(analysis|tools|launcher)/")
    elseif(source MATCHES "^tools/")
      set(forbidden "^analysis/")
    endif()
    if(forbidden AND include MATCHES "${forbidden}")
      list(APPEND wrong "src/${source}: #include \"${include}\" points up the layers")
      continue()
    endif()
    program_folder("${include}" folder)
    if(folder AND NOT source MATCHES "^${folder}/")
      list(APPEND wrong "src/${source}: #include \"${include}\" reaches into the program folder src/${folder}")
    endif()
  endforeach()
endforeach()

# Every folder of a group other than frame/ is a program's, and every folder
# of src/ is named in the README's Layout section: a program by its id in its
# group's row of the program table, any other folder by its path in backquotes.
if(README)
  file(READ ${README} readme)
  string(FIND "${readme}" "\n## Layout\n" start)
  if(start EQUAL -1)
    list(APPEND wrong "${README}: no section \"## Layout\"")
  else()
    math(EXPR start "${start} + 1")
    string(SUBSTRING "${readme}" ${start} -1 layout)
    string(FIND "${layout}" "\n## " end)
    string(SUBSTRING "${layout}" 0 ${end} layout)
    file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${SRC} ${SRC}/*)
    foreach(folder IN LISTS folders)
      if(NOT IS_DIRECTORY ${SRC}/${folder})
        continue()
      endif()
      if(folder MATCHES "^(launcher|tools|analysis/steps|analysis/run)/([^/]+)$" AND NOT CMAKE_MATCH_2 STREQUAL "frame")
        set(group ${CMAKE_MATCH_1})
        set(id ${CMAKE_MATCH_2})
        if(NOT EXISTS ${SRC}/${folder}/main.cpp)
          list(APPEND wrong "src/${folder}: no program (no main.cpp) among the programs of src/${group}/: what they share and its generators go into src/${group}/frame/")
        endif()
        string(REGEX MATCH "\n\\| `src/${group}/` \\|[^\n]*" row "${layout}")
        if(NOT row MATCHES "`${id}`")
          list(APPEND wrong "src/${folder}: the README's program table does not name `${id}` in the row of src/${group}/")
        endif()
      else()
        string(FIND "${layout}" "`src/${folder}`" at)
        if(at EQUAL -1)
          list(APPEND wrong "src/${folder}: the README's Layout section does not name `src/${folder}`")
        endif()
      endif()
    endforeach()
  endif()
endif()

# The suite starts only the programs of its id list: every program folder
# (one with a main.cpp) is in it, and every id in it has its folder.
if(EXISTS ${SRC}/shared/launch/SuitePrograms.cpp)
  file(READ ${SRC}/shared/launch/SuitePrograms.cpp text)
  string(REGEX MATCHALL "QStringLiteral[(]\"[A-Z0-9]+\"[)]" listed "${text}")
  list(TRANSFORM listed REPLACE "^QStringLiteral[(]\"([A-Z0-9]+)\"[)]$" "\\1")
  file(GLOB mains RELATIVE ${SRC} ${SRC}/launcher/*/main.cpp ${SRC}/tools/*/main.cpp
       ${SRC}/analysis/steps/*/main.cpp ${SRC}/analysis/run/*/main.cpp)
  set(found "")
  foreach(main IN LISTS mains)
    get_filename_component(folder ${main} DIRECTORY)
    get_filename_component(id ${folder} NAME)
    string(TOUPPER ${id} id)
    list(APPEND found ${id})
    if(NOT id IN_LIST listed)
      list(APPEND wrong "src/${folder}: the program ${id} is not in the id list of src/shared/launch/SuitePrograms.cpp, so no program can start it")
    endif()
  endforeach()
  foreach(id IN LISTS listed)
    if(NOT id IN_LIST found)
      list(APPEND wrong "src/shared/launch/SuitePrograms.cpp: ${id} has no program folder with a main.cpp")
    endif()
  endforeach()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/CheckCycles.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CheckNamespaces.cmake)

if(wrong)
  list(JOIN wrong "\n" text)
  message(FATAL_ERROR "Against the layers, the namespaces or the README:\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files follow the layers")
