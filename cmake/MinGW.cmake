# What the cross builds for Windows share, with Debian's MinGW-w64 cross compilers: the
# toolchain file of each processor sets TRIANGLE_MINGW_PREFIX and CMAKE_SYSTEM_PROCESSOR,
# then includes this. The posix thread model gives GoogleTest the std::mutex it needs; the
# shipped program links no library of the compiler's but libgcc, so it never meets
# winpthread. Every test runs under Wine; cmake/Wine.cmake gives the build its own prefix.
set(CMAKE_SYSTEM_NAME Windows)

find_program(CMAKE_C_COMPILER NAMES ${TRIANGLE_MINGW_PREFIX}-gcc-posix)
find_program(CMAKE_CXX_COMPILER NAMES ${TRIANGLE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TRIANGLE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TRIANGLE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own run-time libraries are linked in: their DLLs are not on the target.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
