# The layering test: every #include "..." under src/ must point down the
# layers (see the README's Layout section). Run as
#   cmake -DSRC=<source folder>/src [-DREADME=<source folder>/README.md] -P CheckLayers.cmake
# and fails with one line per include that points the wrong way, and, given
# the README, per folder of src/ its Layout section does not name.
#
#   src/platform  may not include shared/, analysis/, tools/ or launcher/
#   src/shared    may not include analysis/, tools/ or launcher/
#   src/tools     may not include analysis/
#   the analysis in its own order, by include and by the libraries its
#   CMakeLists.txt link: params, scoring, report, then each group's frame
#   (steps/frame, run/frame: neither uses the other), then the group's
#   programs, then the generators of the sample files (samples/), above all
#   no file includes a program folder (src/<group>/<id>/) other than its own;
#   src/<group>/frame/ is the group's frame, every other folder of a group
#   a program (with its main.cpp), and the suite's id list
#   (src/shared/launch/SuitePrograms.cpp) names exactly those programs;
#   src/platform/xls (the .xls file as plain bytes) uses no engine: no UNO
#   header (an #include <...> of com/, cppu/, cppuhelper/, rtl/, osl/, sal/,
#   uno/) and no other folder of src/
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

# The analysis folder a path under src/ (a source, an include, a folder) lies
# in, as one of params, scoring, report, steps/frame, run/frame, steps/<id>,
# run/<id> or samples; nothing outside the analysis.
function(analysis_part path out)
  set(part "")
  if(path MATCHES "^analysis/(params|scoring|report|samples)(/|$)")
    set(part ${CMAKE_MATCH_1})
  elseif(path MATCHES "^analysis/(steps|run)/([^/]+)(/|$)")
    set(part "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
  endif()
  set(${out} "${part}" PARENT_SCOPE)
endfunction()

# Whether the analysis part `from` may use the part `to`: its own, or one
# below it in the analysis' order.
function(analysis_may_use from to out)
  set(below "")
  if(from STREQUAL "scoring")
    set(below params)
  elseif(from STREQUAL "report")
    set(below params scoring)
  elseif(from MATCHES "^(steps|run)/frame$")
    set(below params scoring report)
  elseif(from MATCHES "^(steps|run)/")
    string(REGEX REPLACE "/.*$" "/frame" frame ${from})
    set(below params scoring report ${frame})
  elseif(from STREQUAL "samples")
    set(below params scoring report steps/frame run/frame)
  endif()
  if(to STREQUAL from OR to IN_LIST below)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.hpp ${SRC}/*.cpp)
set(wrong "")
foreach(source IN LISTS sources)
  if(source MATCHES "^platform/xls/")
    file(STRINGS ${SRC}/${source} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*<((com|cppu|cppuhelper|rtl|osl|sal|uno)/[^>]*)>")
        list(APPEND wrong "src/${source}: #include <${CMAKE_MATCH_1}> speaks UNO, which src/platform/xls may not")
      elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(include ${CMAKE_MATCH_1})
        if(NOT include MATCHES "^platform/xls/")
          list(APPEND wrong "src/${source}: #include \"${include}\" is outside src/platform/xls, which uses no other folder")
        endif()
      endif()
    endforeach()
  endif()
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
    analysis_part("${source}" from)
    analysis_part("${include}" to)
    if(from AND to)
      analysis_may_use("${from}" "${to}" may)
      if(NOT may)
        list(APPEND wrong "src/${source}: #include \"${include}\" points up or across the analysis' layers")
        continue()
      endif()
    endif()
    program_folder("${include}" folder)
    if(folder AND NOT source MATCHES "^${folder}/")
      list(APPEND wrong "src/${source}: #include \"${include}\" reaches into the program folder src/${folder}")
    endif()
  endforeach()
endforeach()

# The analysis' libraries link in the same order: every library a
# CMakeLists.txt of the analysis names (in its LIBS, PUBLIC_LIBS or
# target_link_libraries) is of its own part or one below it.
file(GLOB_RECURSE analysis_lists RELATIVE ${SRC} ${SRC}/analysis/*CMakeLists.txt)
# Each file read once: the libraries it makes (part_of_<library>: the part
# they lie in) and the names of libraries it holds outside its comments.
foreach(list_file IN LISTS analysis_lists)
  file(READ ${SRC}/${list_file} text)
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  get_filename_component(folder ${list_file} DIRECTORY)
  analysis_part("${folder}" part)
  string(REGEX MATCHALL "suite_add_library[(][ \t\n]*[a-z0-9_]+" made "${text}")
  list(TRANSFORM made REPLACE "^suite_add_library[(][ \t\n]*" "")
  string(REGEX MATCHALL "suite_add_program[(][ \t\n]*[A-Z0-9]+" programs "${text}")
  list(TRANSFORM programs REPLACE "^suite_add_program[(][ \t\n]*" "kx_")
  list(TRANSFORM programs TOLOWER)
  foreach(library IN LISTS made programs)
    set(part_of_${library} ${part})
  endforeach()
  string(REGEX MATCHALL "kx_[a-z0-9_]+" named "${text}")
  list(REMOVE_DUPLICATES named)
  set(named_in_${list_file} ${named})
endforeach()
foreach(list_file IN LISTS analysis_lists)
  get_filename_component(folder ${list_file} DIRECTORY)
  analysis_part("${folder}" from)
  foreach(library IN LISTS named_in_${list_file})
    if(DEFINED part_of_${library})
      analysis_may_use("${from}" "${part_of_${library}}" may)
      if(NOT may)
        list(APPEND wrong "src/${list_file}: links ${library} of src/analysis/${part_of_${library}}, which points up or across the analysis' layers")
      endif()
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
