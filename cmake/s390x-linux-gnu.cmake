# Cross build for 64-bit IBM Z Linux, big-endian (g++-s390x-linux-gnu); the tests run under
# qemu-s390x.
set(TRIANGLE_CROSS_TRIPLET s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TRIANGLE_QEMU_PROCESSOR s390x)
set(TRIANGLE_DEBIAN_ARCHITECTURE s390x)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
