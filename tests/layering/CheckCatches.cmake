# The layering test's own test: a small source tree with one fault of each
# kind must fail with a line naming each fault, and its sound files must pass.
# Run as
#   cmake -DWORK=<empty folder> -P CheckCatches.cmake

if(NOT WORK)
  message(FATAL_ERROR "WORK (a folder to write the tree into) is not given")
endif()
file(REMOVE_RECURSE ${WORK})

function(put path text)
  file(WRITE ${WORK}/src/${path} "${text}\n")
endfunction()

# Sound files.
put(platform/ui/Box.h "#pragma once\nnamespace kx::ui {\nvoid show();\n}  // namespace kx::ui")
put(platform/ui/Reasons.h "#pragma once\nnamespace kx::ui::reasons {\nint text();\n}")
put(platform/codec/Cp932.h "#pragma once\nnamespace kx::codec::cp932 {\nint decode();\n}")
put(shared/text/Trim.h "#pragma once\n#include \"platform/ui/Box.h\"\nnamespace kx {\nint SP_Trim();\nnamespace text {\nint width();\n}\n}")
put(shared/ui/Form.h "#pragma once\n#include \"shared/text/Trim.h\"\nnamespace kx::controls {\nclass ImText;\n}\nnamespace kx::ui {\nclass Form;\n}\nnamespace kx::ui {\nint twips();\n}")
put(tools/frame/ToolJob.h "#pragma once\n#include \"shared/ui/Form.h\"\nnamespace kx::office {\nclass Workbook;\n}\nnamespace kx::tools {\nint forEachBook();\n}")
put(tools/xaslist/Frm_XASLIST.h "#pragma once\n#include \"tools/frame/ToolJob.h\"\nnamespace kx::xaslist {\nint run();\n}")
put(launcher/frame/Pictures.h "#pragma once\nnamespace kx::launcher {\nint picture();\n}")
put(analysis/scoring/Score.h "#pragma once\nnamespace kx::scoring {\nint score();\n}")
put(analysis/report/Builder.h "#pragma once\n#include \"analysis/scoring/Score.h\"\nnamespace kx::report {\nint build();\n}")
put(analysis/report/CMakeLists.txt "suite_add_library(kx_report SOURCES Builder.cpp\n  PUBLIC_LIBS kx_scoring kx_shared)")
put(analysis/run/frame/RunFrame.h "#pragma once\n#include \"analysis/report/Builder.h\"\nnamespace kx::run {\nint go();\n}")

# Faults.
put(platform/io/Up.cpp "#include \"shared/ui/Form.h\"")
put(tools/xasmrge/Reach.cpp "#include \"tools/xaslist/Frm_XASLIST.h\"")
put(shared/paths/Paths.h "#pragma once\nnamespace kx {\nint SP_Path_Split();\n}")
put(shared/paths/Paths.cpp "#include \"shared/startup/SysCm.h\"")
put(shared/startup/SysCm.h "#pragma once\nnamespace kx::startup {\nint start();\n}")
put(shared/startup/SysCm.cpp "#include \"shared/paths/Paths.h\"")
put(platform/app/Clock.h "#pragma once\nnamespace kx::clock {\nint now();\n}")
put(platform/app/Plain.h "#pragma once\nnamespace kx {\nint now();\n}")
put(tools/frame/Other.h "#pragma once\nnamespace kx::frame {\nint x();\n}")
put(platform/io/None.h "#pragma once\nint nothing();")
put(tools/xascsvb/main.cpp "int main() { return 0; }")
put(shared/launch/SuitePrograms.cpp "namespace kx::launch {\nconst char* ids[] = {QStringLiteral(\"XASLIST\")};\n}")
put(analysis/scoring/Up.cpp "#include \"analysis/report/Builder.h\"")
put(analysis/steps/frame/Across.cpp "#include \"analysis/run/frame/RunFrame.h\"")
put(analysis/scoring/CMakeLists.txt "suite_add_library(kx_scoring SOURCES Up.cpp\n  # kx_run_frame in a comment is no link\n  PUBLIC_LIBS kx_report)")
put(platform/xls/Records.h "#pragma once\n#include <QByteArray>\nnamespace kx::xls {\nint record();\n}")
put(platform/xls/Uno.cpp "#include \"platform/xls/Records.h\"\n#include <com/sun/star/uno/Any.hxx>\n#include \"platform/office/Session.h\"")
put(shared/excel/Guard.h "#pragma once\nnamespace kx {\nint SP_Excel_RunChk();\nnamespace other {\nint probe();\n}\n}")

execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${WORK}/src -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX REPLACE "[ \n]+" " " out "${out}")
if(result EQUAL 0)
  message(FATAL_ERROR "the faulty tree passed:\n${out}")
endif()

set(missing "")
foreach(expected
    "src/platform/io/Up.cpp: #include \"shared/ui/Form.h\" points up the layers"
    "src/tools/xasmrge/Reach.cpp: #include \"tools/xaslist/Frm_XASLIST.h\" reaches into the program folder src/tools/xaslist"
    "src/shared/paths/Paths.cpp: #include \"shared/startup/SysCm.h\" closes a circle"
    "src/shared/startup/SysCm.cpp: #include \"shared/paths/Paths.h\" closes a circle"
    "src/platform/app/Clock.h: declares namespace kx::clock, expected kx::app"
    "src/platform/app/Plain.h: declares namespace kx, expected kx::app"
    "src/tools/frame/Other.h: declares namespace kx::frame, expected kx::tools"
    "src/platform/io/None.h: declares no namespace"
    "src/shared/excel/Guard.h: declares namespace kx::other, expected kx::excel"
    "src/analysis/scoring/Up.cpp: #include \"analysis/report/Builder.h\" points up or across the analysis' layers"
    "src/analysis/steps/frame/Across.cpp: #include \"analysis/run/frame/RunFrame.h\" points up or across the analysis' layers"
    "src/analysis/scoring/CMakeLists.txt: links kx_report of src/analysis/report, which points up or across the analysis' layers"
    "src/tools/xascsvb: the program XASCSVB is not in the id list"
    "src/shared/launch/SuitePrograms.cpp: XASLIST has no program folder"
    "src/platform/xls/Uno.cpp: #include <com/sun/star/uno/Any.hxx> speaks UNO"
    "src/platform/xls/Uno.cpp: #include \"platform/office/Session.h\" is outside src/platform/xls")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND missing "${expected}")
  endif()
endforeach()
string(FIND "${out}" "#include \"platform/xls/Records.h\" is outside" at)
if(NOT at EQUAL -1)
  list(APPEND missing "no line for an include of src/platform/xls itself")
endif()
foreach(sound Box.h Reasons.h Cp932.h Trim.h Form.h ToolJob.h Frm_XASLIST.h Pictures.h Paths.h SysCm.h Score.h
              Builder.h RunFrame.h report/CMakeLists.txt)
  string(FIND "${out}" "/${sound}:" at)
  if(NOT at EQUAL -1)
    list(APPEND missing "no line for the sound file ${sound}")
  endif()
endforeach()
string(FIND "${out}" "links kx_run_frame" at)
if(NOT at EQUAL -1)
  list(APPEND missing "no line for a library named in a comment")
endif()
if(missing)
  list(JOIN missing "\n" text)
  message(FATAL_ERROR "The layering check missed:\n${text}\nIt said:\n${out}")
endif()
message(STATUS "the layering check names every fault of the tree")
