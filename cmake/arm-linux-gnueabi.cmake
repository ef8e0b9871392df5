# Cross build for 32-bit ARM Linux with the soft-float ABI, ARMv5TE (g++-arm-linux-gnueabi);
# the tests run under qemu-arm.
set(TRIANGLE_CROSS_TRIPLET arm-linux-gnueabi)
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(TRIANGLE_QEMU_PROCESSOR arm)
set(TRIANGLE_DEBIAN_ARCHITECTURE armel)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
