# Part of the layering test (included by CheckLayers.cmake): the namespace a
# header declares follows its folder (see the README's "Adding a program").
#
#   src/<group>/.../<folder>/X.h    declares kx::<folder> (or a namespace inside it)
#   a group's frame (a folder frame/)
#                                   declares the namespace of the folder above it
#   src/shared/ and src/analysis/params/
#                                   may also declare kx itself: the common routines
#                                   every program calls by their own names (and
#                                   SysCm.h kx::SysCm, the system record's fields);
#                                   a namespace opened inside kx there follows
#                                   the folder as everywhere
#
# A namespace block that only names classes ahead (namespace kx::office { class
# Workbook; }) declares nothing. Appends one line per header against the rule
# to the list `wrong`.

# The namespace that the header at the given path (relative to src/) belongs in.
function(expected_namespace header out)
  get_filename_component(folder_path ${header} DIRECTORY)
  get_filename_component(folder ${folder_path} NAME)
  if(folder STREQUAL "frame")
    get_filename_component(above ${folder_path} DIRECTORY)
    get_filename_component(folder ${above} NAME)
  endif()
  set(${out} "kx::${folder}" PARENT_SCOPE)
endfunction()

# The namespaces (beginning with kx) that the header's text declares something in.
# A namespace opened by a short name (namespace kx { namespace ui {) is taken
# inside the last kx namespace opened before it, so kx::ui.
function(declared_namespaces text out)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  # Blocks that only name classes ahead, innermost first (twice covers
  # namespace kx { namespace ui { class X; } }).
  set(ahead "namespace[ \t\n]+[A-Za-z0-9_:]+[ \t\n]*[{][ \t\n]*(((class|struct|enum class|enum)[ \t\n]+[A-Za-z0-9_]+;)[ \t\n]*)*[}]")
  foreach(pass 1 2)
    string(REGEX REPLACE "${ahead}" "" text "${text}")
  endforeach()
  string(REGEX MATCHALL "namespace[ \t\n]+[A-Za-z0-9_:]+[ \t\n]*[{]" opened "${text}")
  set(names "")
  set(outer "")
  foreach(o IN LISTS opened)
    string(REGEX REPLACE "^namespace[ \t\n]+([A-Za-z0-9_:]+).*$" "\\1" name "${o}")
    if(name MATCHES "^kx(::|$)")
      set(outer ${name})
    elseif(outer)
      set(name "${outer}::${name}")
    else()
      continue()
    endif()
    list(APPEND names ${name})
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE headers RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.hpp)
foreach(header IN LISTS headers)
  file(READ ${SRC}/${header} text)
  declared_namespaces("${text}" names)
  expected_namespace(${header} expected)
  if(NOT names)
    list(APPEND wrong "src/${header}: declares no namespace kx::..., expected ${expected}")
    continue()
  endif()
  foreach(name IN LISTS names)
    if(name STREQUAL expected OR name MATCHES "^${expected}::")
      continue()
    endif()
    if(name STREQUAL "kx" AND header MATCHES "^(shared|analysis/params)/")
      continue()
    endif()
    # The system record's fields keep the names every program has always
    # read them by (SysCm::strAnaKind).
    if(name STREQUAL "kx::SysCm" AND header STREQUAL "shared/startup/SysCm.h")
      continue()
    endif()
    list(APPEND wrong "src/${header}: declares namespace ${name}, expected ${expected}")
  endforeach()
endforeach()
