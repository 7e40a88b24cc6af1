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
