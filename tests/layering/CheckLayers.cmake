# The layering test: every #include "..." under src/ must point down the
# layers (see the README's Layout section). Run as
#   cmake -DSRC=<source folder>/src -P CheckLayers.cmake
# and fails with one line per include that points the wrong way.
#
#   src/platform  may not include shared/, analysis/, tools/ or launcher/
#   src/shared    may not include analysis/, tools/ or launcher/
#   src/tools     may not include analysis/
#   no file includes a program folder (src/<group>/<id>/) other than its own.
#   no circle among the folders of src/platform or src/shared (CheckCycles.cmake)
#   every header declares the namespace of its folder (CheckNamespaces.cmake)

cmake_minimum_required(VERSION 3.20)

if(NOT SRC)
  message(FATAL_ERROR "SRC (the src folder) is not given")
endif()

# The folder of a program whose header the include names, or nothing.
function(program_folder include out)
  set(folder "")
  if(include MATCHES "^(analysis/run/[^/]+)/")
    set(folder ${CMAKE_MATCH_1})
  elseif(include MATCHES "^(analysis/steps/[^/]+)/" AND NOT CMAKE_MATCH_1 STREQUAL "analysis/steps/frame")
    set(folder ${CMAKE_MATCH_1})
  elseif(include MATCHES "^(tools/[^/]+)/" AND NOT CMAKE_MATCH_1 STREQUAL "tools/frame")
    set(folder ${CMAKE_MATCH_1})
  elseif(include MATCHES "^(launcher/[^/]+)/" AND NOT CMAKE_MATCH_1 STREQUAL "launcher/common")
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

include(${CMAKE_CURRENT_LIST_DIR}/CheckCycles.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CheckNamespaces.cmake)

if(wrong)
  list(JOIN wrong "\n" text)
  message(FATAL_ERROR "Includes and namespaces against the layers:\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files follow the layers")
