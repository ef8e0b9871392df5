# Cross build for 64-bit little-endian POWER Linux (g++-powerpc64le-linux-gnu); the tests run
# under qemu-ppc64le.
set(TRIANGLE_CROSS_TRIPLET powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(TRIANGLE_QEMU_PROCESSOR ppc64le)
set(TRIANGLE_DEBIAN_ARCHITECTURE ppc64el)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
