# Cross build of the 64-bit Windows console program (PE32+, for x86-64) with Debian's
# MinGW-w64 cross compiler (g++-mingw-w64-x86-64).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TRIANGLE_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
