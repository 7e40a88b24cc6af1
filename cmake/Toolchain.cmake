# Compiler launcher and linker choices that keep rebuilds fast.

option(TF_PCH "Precompile the framework header of each library and test program" ON)

# The test programs build lighter than the code they test: line tables only
# (enough for backtraces and sanitizer reports) and -O1. Their objects come out
# a fifth of the size and compile in two thirds of the time, and the tests are
# half of a full build. The libraries keep the build type's flags.
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  set(_tf_test_options "-O1;-g1")
else()
  set(_tf_test_options "")
endif()
set(TF_TEST_COMPILE_OPTIONS "${_tf_test_options}" CACHE STRING
  "Compile options of the test programs, their support libraries and their precompiled header")

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # The scripts set CCACHE_BASEDIR to the folder above the build folder (the
  # clone, or links standing for it) and turn off hashing of the working
  # folder, so another clone or a build folder elsewhere still hits the cache.
  # Precompiled headers (passed with -include) are cached only with the
  # pch_defines and time_macros sloppiness, set here for every build.
  set(_tf_launcher "${CMAKE_COMMAND}" -E env
    "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" "${CCACHE_PROGRAM}")
  set(CMAKE_C_COMPILER_LAUNCHER ${_tf_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_tf_launcher})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

# The programs' debug sections are most of a build folder's size (about half of
# 6 GB, in some eighty test programs); compressed, they take half the space,
# and a machine with little disk left still links them. gdb reads them as they are.
# Checked with the linker the build uses (the check does not see add_link_options).
include(CheckLinkerFlag)
if(MOLD_PROGRAM)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=mold)
endif()
check_linker_flag(CXX "-Wl,--compress-debug-sections=zlib" TF_LINKER_COMPRESSES_DEBUG)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(TF_LINKER_COMPRESSES_DEBUG)
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# TF_SANITIZE=address (or address,undefined): the whole build, test programs
# included, instrumented by the sanitizers. scripts/build.sh keeps such a build
# in its own folder (build-asan, ...), apart from the normal one.
set(TF_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, address, or address,undefined")
if(TF_SANITIZE)
  set(_tf_sanitizers "${TF_SANITIZE}")
  # GCC leaves float-to-integer overflow out of "undefined"; a NaN or huge
  # value turned into a pixel or sample index is the kind of fault we look for.
  if(TF_SANITIZE MATCHES "undefined" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    string(APPEND _tf_sanitizers ",float-cast-overflow")
  endif()
  add_compile_options(-fsanitize=${_tf_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_tf_sanitizers})
  # Instrumented programs run several times slower; their ctest time limits grow to match.
  set(TF_TEST_TIMEOUT_FACTOR 4)
else()
  set(TF_TEST_TIMEOUT_FACTOR 1)
endif()
