# Compiler launcher and linker choices that keep rebuilds fast.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # The scripts set CCACHE_BASEDIR to the clone and turn off hashing of the
  # working folder, so a clone in another folder still hits the cache.
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

# TF_SANITIZE=address (or address,undefined): the whole build, test programs
# included, instrumented by the sanitizers. scripts/build.sh keeps such a build
# in its own folder (build-asan, ...), apart from the normal one.
set(TF_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, address, or address,undefined")
if(TF_SANITIZE)
  add_compile_options(-fsanitize=${TF_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TF_SANITIZE})
endif()
