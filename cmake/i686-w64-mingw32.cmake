# Cross build of the 32-bit Windows console program (PE32, for the 80386) with Debian's
# MinGW-w64 cross compiler (g++-mingw-w64-i686).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TRIANGLE_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
