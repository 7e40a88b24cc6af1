# The layer check's own test: over the small tree in tests/data/layer_check the
# check passes, and each wrong include added to it, in every spelling the
# compiler accepts, makes it fail naming the file.
# Run: cmake -DTF_SOURCE_DIR=<repo> -DWORK=<scratch folder> -P cmake/LayerCheckTest.cmake
cmake_minimum_required(VERSION 3.25)
set(fixture "${TF_SOURCE_DIR}/tests/data/layer_check/tree")
set(check "${TF_SOURCE_DIR}/cmake/LayerCheck.cmake")

# Copies the fixture to a fresh folder, adds `file` with `text` (unless file is
# empty) and runs the check there; result and output go to the named variables.
function(run_check file text result output)
  set(tree "${WORK}/tree")
  file(REMOVE_RECURSE "${tree}")
  file(COPY "${fixture}/" DESTINATION "${tree}")
  if(NOT file STREQUAL "")
    file(WRITE "${tree}/${file}" "${text}\n")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -DTF_SOURCE_DIR=${tree} -DTF_STAMP=${tree}/stamp -P "${check}"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
  if(EXISTS "${tree}/stamp")
    set(${result} "${code} (stamp written)" PARENT_SCOPE)
  endif()
endfunction()

set(failures "")

# The fixture as it is: every allowed spelling, a lower test folder's fixture,
# the support headers, an exception, third-party headers.
run_check("" "" code out)
if(NOT code STREQUAL "0 (stamp written)")
  string(APPEND failures "the clean tree fails the check (${code}):\n${out}\n")
endif()

# file | text of that file | what the report must say.
set(cases
  "src/base/Bad.h|#include <app/App.h>|layer app"
  "src/base/Bad.h|#include \"../app/App.h\"|layer app"
  "src/base/Bad.h|#  include   \"ui/Ui.h\"|layer ui"
  "src/model/sub/Bad.h|#include \"../../ui/Ui.h\"|layer ui"
  "src/model/sub/Bad.h|#include \"../Model.h\"|layer model"
  "src/model/sub/Bad.h|#include <model/Model.h>|layer model"
  "src/ui/Bad.h|#include <util/Util.h>|layer util"
  "tests/ui/BadTest.cpp|#include \"util/Util.h\"|layer util"
  "src/model/Bad.h|#include \"support/Support.h\"|test code"
  "src/model/Bad.h|#include \"../../tests/base/BaseFixture.h\"|test code"
  "src/app/Bad.h|#include \"./../app/../ui/../../src/app/App.h\"\n#include \"../Main.cpp\"|layer TOP"
  "src/extra/Extra.h|#pragma once|folder src/extra is in no layer"
  "tests/base/BadTest.cpp|#include \"model/Model.h\"|layer model"
  "tests/base/BadTest.cpp|#include <ui/Ui.h>|layer ui"
  "tests/base/BadTest.cpp|#include \"../../src/ui/Ui.h\"|layer ui"
  "tests/model/BadTest.cpp|#include \"support/UiSupport.h\"|test support needing layer ui"
  "tests/model/BadTest.cpp|#include \"../ui/UiFixture.h\"|layer ui"
  "tests/model/BadTest.cpp|#include <journeys/JourneyTest.cpp>|layer app"
  "tests/support/Bad.cpp|#include \"model/Model.h\"|layer model"
  "tests/extra/ExtraTest.cpp|#include \"base/Base.h\"|folder tests/extra is in no layer")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 text)
  list(GET parts 2 expected)
  string(REPLACE "\\n" "\n" text "${text}")
  run_check("${file}" "${text}" code out)
  if(code STREQUAL "0" OR code MATCHES "stamp")
    string(APPEND failures "passed, should fail: ${file}: ${text}\n")
  elseif(NOT out MATCHES "${file}: [^\n]*${expected}")
    string(APPEND failures "failed without naming ${file} (${expected}): ${text}\n${out}\n")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}/tree")
if(failures)
  message(FATAL_ERROR "Layer check test:\n${failures}")
endif()
list(LENGTH cases n)
message(STATUS "Layer check test: the clean tree passes, ${n} wrong includes fail it")
