# The compiler cache: where ccache is installed, every compiler of the build, the cross
# builds' and MinGW's among them, runs through it, so that a file compiled the same way
# before on this machine, in this tree or in another clone of it, is taken from the cache.
# The cache is ccache's own, outside the tree (~/.cache/ccache unless CCACHE_DIR names
# another). Paths under the source tree are hashed relative to it (CCACHE_BASEDIR), and the
# debug information names them relative to it too, so that a clone elsewhere gets the same
# objects: the code is the same either way, only the debug information's paths differ.
# -DTRIANGLE_COMPILER_CACHE=OFF compiles without it.
option(TRIANGLE_COMPILER_CACHE "Compile through ccache where it is installed" ON)
if(TRIANGLE_COMPILER_CACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(TRIANGLE_CCACHE ccache)
  if(TRIANGLE_CCACHE)
    set(launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} ${TRIANGLE_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)
  endif()
endif()
