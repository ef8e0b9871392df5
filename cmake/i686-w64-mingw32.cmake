# Cross build of the 32-bit Windows console program with Debian's MinGW-w64 cross compiler
# (g++-mingw-w64-i686). Its posix thread model gives GoogleTest the std::mutex it needs; the
# shipped program links no library of the compiler's but libgcc, so it never meets
# winpthread. Every test runs under Wine; cmake/Wine.cmake gives the build its own prefix.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TRIANGLE_MINGW_PREFIX i686-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${TRIANGLE_MINGW_PREFIX}-gcc-posix)
find_program(CMAKE_CXX_COMPILER NAMES ${TRIANGLE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TRIANGLE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TRIANGLE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The plain emulator, for what runs before the project has a prefix of its own.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/wine)

# The compiler's own run-time libraries are linked in: their DLLs are not on the target.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
