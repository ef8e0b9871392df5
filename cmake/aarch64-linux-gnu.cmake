# Cross build for AArch64 Linux (g++-aarch64-linux-gnu); the tests run under qemu-aarch64.
set(TRIANGLE_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TRIANGLE_QEMU_PROCESSOR aarch64)
set(TRIANGLE_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
