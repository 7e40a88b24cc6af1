# Helpers that turn each source folder into a static library and each test
# folder into one GoogleTest program.

# tf_add_subsystem(<name>): a static library tf_<name> from the *.cpp files of
# the calling folder. Folders without sources yet are skipped.
function(tf_add_subsystem name)
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_library(tf_${name} STATIC ${srcs})
  target_link_libraries(tf_${name} PUBLIC tf_common tf_resources)
  set_property(GLOBAL APPEND PROPERTY TF_SUBSYSTEM_LIBS tf_${name})
endfunction()

# After all subsystems: tf_libs links every subsystem library as one group, so
# they may call each other freely.
function(tf_finish_subsystems)
  get_property(libs GLOBAL PROPERTY TF_SUBSYSTEM_LIBS)
  add_library(tf_libs INTERFACE)
  if(libs)
    list(JOIN libs "," joined)
    target_link_libraries(tf_libs INTERFACE "$<LINK_GROUP:RESCAN,${joined}>")
  endif()
  target_link_libraries(tf_libs INTERFACE tf_common tf_resources)
endfunction()

# tf_add_test(<name> [LABELS ...] [NEEDS_JACK]): one test program test_<name>
# from the *.cpp files of the calling folder, registered with ctest.
function(tf_add_test name)
  cmake_parse_arguments(T "NEEDS_JACK" "" "LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE tf_test_support tf_libs GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1)
  set(labels ${name} ${T_LABELS})
  if(T_NEEDS_JACK)
    list(APPEND labels jack)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${labels}"
    TIMEOUT 900
    ENVIRONMENT "TF_TEST_DATA_DIR=${CMAKE_SOURCE_DIR}/tests/data;TF_TOOLS_DIR=${CMAKE_BINARY_DIR}/tools")
endfunction()

# The application executable, with the runtime resources folder beside it.
function(tf_add_application)
  add_executable(TuneForge "${CMAKE_SOURCE_DIR}/src/Main.cpp")
  target_link_libraries(TuneForge PRIVATE tf_libs)
  # Its RPATH to ONNX Runtime comes from CMAKE_BUILD_RPATH, as every program's does.
  set_target_properties(TuneForge PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
  add_custom_command(TARGET TuneForge POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory
            "${CMAKE_SOURCE_DIR}/resources/runtime" "$<TARGET_FILE_DIR:TuneForge>/Resources")
endfunction()
