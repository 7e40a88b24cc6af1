# Helpers that turn each source folder into a static library and each test
# folder into one GoogleTest program.

include(Layers)

# The folders the test sandbox (tests/support/TestEnvironment.cpp) uses when
# a test program runs outside ctest: those of this source and build tree.
set(TF_TEST_FOLDER_DEFINITIONS
  TF_BUILT_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
  TF_BUILT_TOOLS_DIR="${CMAKE_BINARY_DIR}/tools"
  TF_BUILT_SNAPSHOT_DIR="${CMAKE_BINARY_DIR}/snapshots")

# tf_add_layers(): one static library tf_<name> per entry of TF_LAYERS
# (cmake/Layers.cmake) from the *.cpp files of its folder (not its
# sub-folders), linked to the layers it uses (TF_USES_<name>), which bring
# what they use in turn. A folder without sources yet gets an interface
# library. A folder's own CMakeLists.txt, when there is one, may add to its
# library (extra link libraries). The folder's tier (src/<tier>) is the include
# root the library hands to what links it.
function(tf_add_layers)
  tf_add_layer_check()
  tf_add_precompiled_headers()
  foreach(entry IN LISTS TF_LAYERS)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 folder)
    if(NOT DEFINED TF_USES_${name})
      message(FATAL_ERROR "cmake/Layers.cmake: say which layers ${name} uses (TF_USES_${name})")
    endif()
    set(uses "")
    foreach(dep IN LISTS TF_USES_${name})
      list(APPEND uses tf_${dep})
    endforeach()
    set(dir "${CMAKE_SOURCE_DIR}/src/${folder}")
    string(REGEX REPLACE "/.*$" "" tier "${folder}")
    file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
    if(srcs)
      add_library(tf_${name} STATIC ${srcs})
      target_link_libraries(tf_${name} PUBLIC tf_common tf_resources ${uses})
      target_include_directories(tf_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src/${tier}")
      add_dependencies(tf_${name} layer_check)
      if(name IN_LIST TF_WINDOWLESS_LAYERS)
        target_include_directories(tf_${name} BEFORE PRIVATE "${CMAKE_SOURCE_DIR}/cmake/include/nogui")
        tf_precompile_framework(tf_${name} nogui)
      else()
        tf_precompile_framework(tf_${name} full)
      endif()
    else()
      add_library(tf_${name} INTERFACE)
      target_link_libraries(tf_${name} INTERFACE tf_common tf_resources ${uses})
      target_include_directories(tf_${name} INTERFACE "${CMAKE_SOURCE_DIR}/src/${tier}")
    endif()
    if(EXISTS "${dir}/CMakeLists.txt")
      add_subdirectory("${dir}" "${CMAKE_BINARY_DIR}/src/${folder}")
    endif()
    list(APPEND names ${name})
  endforeach()
  # A misspelt or renamed layer here would quietly get the whole framework.
  foreach(name IN LISTS TF_WINDOWLESS_LAYERS)
    if(NOT name IN_LIST names)
      message(FATAL_ERROR "cmake/Layers.cmake: TF_WINDOWLESS_LAYERS names ${name}, which is not a layer")
    endif()
  endforeach()
endfunction()

# The framework header precompiled once per kind of target, and reused: a
# .gch of it is about half a gigabyte, too much to keep one per library.
#   tf_pch_full: the whole framework header, for the libraries with windows;
#   tf_pch_nogui: the smaller one (cmake/include/nogui) for TF_WINDOWLESS_LAYERS;
#   tf_pch_tests: the whole header and GoogleTest, for the test programs.
# Each is built with exactly the flags of the targets that reuse it (else the
# compiler would quietly parse the headers instead). TF_PCH=OFF turns it off;
# ccache serves such builds with the sloppiness set in cmake/Toolchain.cmake.
function(tf_add_precompiled_headers)
  if(NOT TF_PCH OR TARGET tf_pch_full)
    return()
  endif()
  set(empty "${CMAKE_BINARY_DIR}/tf_pch_empty.cpp")
  file(WRITE "${empty}" "// The source of a library that only precompiles headers.\n")
  set(kinds full nogui)
  if(TF_BUILD_TESTS)
    list(APPEND kinds tests)
  endif()
  foreach(kind IN LISTS kinds)
    add_library(tf_pch_${kind} STATIC "${empty}")
    target_link_libraries(tf_pch_${kind} PRIVATE tf_common tf_resources)
  endforeach()
  target_include_directories(tf_pch_nogui BEFORE PRIVATE "${CMAKE_SOURCE_DIR}/cmake/include/nogui")
  target_precompile_headers(tf_pch_full PRIVATE <JuceHeader.h>)
  target_precompile_headers(tf_pch_nogui PRIVATE <JuceHeader.h>)
  if(TF_BUILD_TESTS)
    target_link_libraries(tf_pch_tests PRIVATE GTest::gtest GTest::gmock)
    target_compile_options(tf_pch_tests PRIVATE ${TF_TEST_COMPILE_OPTIONS})
    target_precompile_headers(tf_pch_tests PRIVATE <JuceHeader.h> <gtest/gtest.h>)
  endif()
endfunction()

# tf_precompile_framework(<target> full|nogui|tests): the target's sources
# take the framework header precompiled instead of parsing it once a file.
function(tf_precompile_framework target kind)
  if(TF_PCH)
    target_precompile_headers(${target} REUSE_FROM tf_pch_${kind})
  endif()
endfunction()

# The layer a test folder (relative to tests/) tests: the one TF_TEST_LAYERS
# names, else the layer of the source folder it mirrors ("" for none).
function(tf_test_layer_of folder out)
  set(layer "")
  foreach(entry IN LISTS TF_TEST_LAYERS TF_LAYERS)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 a)
    list(GET pair 1 b)
    if(entry IN_LIST TF_TEST_LAYERS AND a STREQUAL folder)
      set(layer ${b})
      break()
    elseif(entry IN_LIST TF_LAYERS AND b STREQUAL folder)
      set(layer ${a})
      break()
    endif()
  endforeach()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# The layer check (cmake/LayerCheck.cmake over src/ and tests/) is a target
# every library and test program depends on, so building any one of them runs
# it first; a stamp keeps it from running again until a source changes.
# Also run as the ctest test layer_check.
function(tf_add_layer_check)
  if(TARGET layer_check)
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/src/*.h" "${CMAKE_SOURCE_DIR}/src/*.hpp" "${CMAKE_SOURCE_DIR}/src/*.cpp"
    "${CMAKE_SOURCE_DIR}/tests/*.h" "${CMAKE_SOURCE_DIR}/tests/*.hpp" "${CMAKE_SOURCE_DIR}/tests/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/tests/data/")
  set(stamp "${CMAKE_BINARY_DIR}/layer_check.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -DTF_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DTF_STAMP=${stamp}
            -P "${CMAKE_SOURCE_DIR}/cmake/LayerCheck.cmake"
    DEPENDS ${sources} "${CMAKE_SOURCE_DIR}/cmake/Layers.cmake" "${CMAKE_SOURCE_DIR}/cmake/LayerCheck.cmake"
    COMMENT "Checking the layer order of includes"
    VERBATIM)
  add_custom_target(layer_check ALL DEPENDS "${stamp}")
endfunction()

# tf_add_test(<name> LINK <libs> [LABELS ...] [GUI] [NEEDS_JACK] [SOURCES ...]): one test program test_<name>
# from the *.cpp files of the calling folder, registered with ctest.
#   LINK: the library of the layer the program tests (which brings what it
#         uses), and test support libraries; nothing of another layer.
#   GUI: the program opens windows on a display of its own (label gui).
#   NEEDS_JACK: it plays through the JACK server (label jack).
#   SOURCES: further sources, e.g. fixtures shared with another folder.
function(tf_add_test name)
  cmake_parse_arguments(T "NEEDS_JACK;GUI" "" "LABELS;LINK;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  if(NOT T_LINK)
    message(FATAL_ERROR "tf_add_test(${name}): say which layer libraries it tests (LINK ...)")
  endif()
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  tf_test_layer_of("${folder}" layer)
  foreach(lib IN LISTS T_LINK)
    if(NOT lib STREQUAL "tf_${layer}" AND NOT lib MATCHES "^tf_test_support")
      message(FATAL_ERROR "tf_add_test(${name}): tests/${folder} tests layer '${layer}' and links tf_${layer} only, not ${lib}")
    endif()
  endforeach()
  add_executable(test_${name} ${srcs} ${T_SOURCES})
  target_link_libraries(test_${name} PRIVATE tf_test_support ${T_LINK} GTest::gtest GTest::gmock)
  add_dependencies(test_${name} layer_check)
  target_compile_options(test_${name} PRIVATE ${TF_TEST_COMPILE_OPTIONS})
  tf_precompile_framework(test_${name} tests)
  if(T_GUI)
    # A display of its own: keys typed through the window system go to the
    # active window, and a menu closes when its program loses the focus, so
    # other programs' windows on a shared display would take them.
    add_test(NAME ${name} COMMAND "${CMAKE_SOURCE_DIR}/scripts/with-display.sh" $<TARGET_FILE:test_${name}> --gtest_brief=1)
  else()
    add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1)
  endif()
  set(labels ${name} ${T_LABELS})
  if(T_NEEDS_JACK)
    list(APPEND labels jack)
  endif()
  if(T_GUI)
    list(APPEND labels gui)
  endif()
  math(EXPR timeout "900 * ${TF_TEST_TIMEOUT_FACTOR}")
  set_tests_properties(${name} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${timeout}
    ENVIRONMENT "TF_TEST_DATA_DIR=${CMAKE_SOURCE_DIR}/tests/data;TF_TOOLS_DIR=${CMAKE_BINARY_DIR}/tools")
endfunction()

# The application executable, with the runtime resources folder beside it.
function(tf_add_application)
  add_executable(TuneForge "${CMAKE_SOURCE_DIR}/src/Main.cpp")
  target_link_libraries(TuneForge PRIVATE tf_application)
  # Its RPATH to ONNX Runtime comes from CMAKE_BUILD_RPATH, as every program's does.
  set_target_properties(TuneForge PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
  # Copied on every build, not only when the program relinks, so a changed
  # model file reaches the program and tf_analyse beside it.
  add_custom_target(tf_runtime_resources ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory
            "${CMAKE_SOURCE_DIR}/resources/runtime" "${CMAKE_BINARY_DIR}/bin/Resources")
  add_dependencies(TuneForge tf_runtime_resources)
endfunction()
