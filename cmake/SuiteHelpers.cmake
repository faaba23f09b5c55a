include_guard(GLOBAL)

# suite_add_library(name SOURCES ... [LIBS ...])
function(suite_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE suite_settings ${ARG_LIBS} PUBLIC ${ARG_PUBLIC_LIBS})
endfunction()

# suite_add_program(ID SOURCES main.cpp [LIB_SOURCES ...] [LIBS ...])
# A program of the suite: an executable named exactly by its bare program id,
# built into the program folder beside every other program. SOURCES is the
# few lines of main.cpp; LIB_SOURCES is the program's own code (its forms and
# window-free logic), built into the static library kx_<id in lower case>
# that the executable and the program's tests link. LIBS are what that code
# uses.
function(suite_add_program id)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIB_SOURCES;LIBS" ${ARGN})
  add_executable(${id} ${ARG_SOURCES})
  set_target_properties(${id} PROPERTIES OUTPUT_NAME ${id}
                        RUNTIME_OUTPUT_DIRECTORY ${SUITE_PROGRAM_DIR})
  if(ARG_LIB_SOURCES)
    string(TOLOWER ${id} lower)
    suite_add_library(kx_${lower} SOURCES ${ARG_LIB_SOURCES} PUBLIC_LIBS ${ARG_LIBS})
    target_link_libraries(${id} PRIVATE suite_settings kx_${lower})
  else()
    target_link_libraries(${id} PRIVATE suite_settings ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY SUITE_PROGRAMS ${id})
  install(TARGETS ${id} RUNTIME DESTINATION lib/kxsuite)
endfunction()

# suite_add_test(name SOURCES ... [LIBS ...] [ENV ...] [TIMEOUT s] [LABELS ...] [DEPENDS ...] [ENGINE] [ALONE] [STUBS] [XVFB])
# A GoogleTest binary run by CTest with the offscreen Qt platform and a fixed
# UTF-8 locale, so results never depend on the developer's desktop.
# ENGINE marks a test that starts the spreadsheet engine. It carries the label
# `engine`; the others are gathered in the target suite_tests_without_engine,
# which the sanitizer build builds alone. Engine tests run side by side, each
# on private profiles and folders of its own, up to SUITE_ENGINE_SLOTS at a
# time (a CTest resource, see tests/CMakeLists.txt).
# ALONE: an engine test that no other engine test may run beside: it makes
# an office that the others would rightly take for the user's own (a
# stand-in for the user's office, the suite's visible office, engines on
# another temporary folder). It takes every engine slot.
# STUBS: the test starts the stub program (tests/support/stubs), built before
# it and named to it by STUB_PROGRAM.
# XVFB: the binary runs under `xvfb-run -a` on a virtual display of its own,
# for the tests that type through X or show the visible office; it starts the
# engine too and runs ALONE. Two xvfb-run starting at once may pick the same
# display: tests that run one hold the lock xvfb_run. The display does not
# reset when its last client leaves: between two programs that hand over to
# each other nobody may be connected, and a reset drops the connections being
# made meanwhile.
function(suite_add_test name)
  cmake_parse_arguments(ARG "ENGINE;ALONE;STUBS;XVFB" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE suite_settings suite_testsupport ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    SUITE_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    SUITE_TEST_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/tests/support"
    SUITE_PROGRAM_DIR="${SUITE_PROGRAM_DIR}")
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  if(ARG_STUBS)
    add_dependencies(${name} kx_stub_program)
    target_compile_definitions(${name} PRIVATE STUB_PROGRAM="$<TARGET_FILE:kx_stub_program>")
  endif()
  if(ARG_XVFB)
    # A fixed path: the suite never looks programs up in PATH.
    add_test(NAME ${name} COMMAND ${SUITE_XVFB_RUN} -a -s "-screen 0 1280x1024x24 -noreset" $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK xvfb_run)
    set(ARG_ENGINE ON)
    set(ARG_ALONE ON)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(env QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=Asia/Tokyo ${SUITE_SANITIZER_ENV} ${ARG_ENV})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}")
  if(ARG_ENGINE)
    if(ARG_ALONE)
      set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS "engine_slots:${SUITE_ENGINE_SLOTS}")
    else()
      set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS "engine_slots:1")
    endif()
    list(APPEND ARG_LABELS engine)
  else()
    set_property(GLOBAL APPEND PROPERTY SUITE_TESTS_WITHOUT_ENGINE ${name})
  endif()
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# suite_add_program_files(name TOOL tool FILES ... [COMMENT text])
# Files beside the programs that a build tool of ours makes (report
# templates, sample data): the tool, kept out of the program folder, is run
# with the program folder as its argument; the files are installed with the
# programs. `name` is the target that stands for the files; the target
# suite_programs (what ./run.sh builds) makes it with the programs, as it
# makes every target named in the global property SUITE_PROGRAM_FILES.
function(suite_add_program_files name)
  cmake_parse_arguments(ARG "" "TOOL;COMMENT" "FILES" ${ARGN})
  set_target_properties(${ARG_TOOL} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  list(TRANSFORM ARG_FILES PREPEND "${SUITE_PROGRAM_DIR}/" OUTPUT_VARIABLE outputs)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SUITE_PROGRAM_DIR}
    COMMAND ${ARG_TOOL} ${SUITE_PROGRAM_DIR}
    DEPENDS ${ARG_TOOL}
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${outputs})
  set_property(GLOBAL APPEND PROPERTY SUITE_PROGRAM_FILES ${name})
  install(FILES ${outputs} DESTINATION lib/kxsuite)
endfunction()

# suite_add_bench(name SOURCES ... [LIBS ...] [DEPENDS ...])
# A benchmark that prints its figures: built into build/bench, never into the
# program folder, and not part of the test run.
function(suite_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE suite_settings ${ARG_LIBS})
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
endfunction()
