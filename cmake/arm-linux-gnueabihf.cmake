# Cross build for 32-bit ARM Linux with the hard-float ABI, ARMv7 (g++-arm-linux-gnueabihf);
# the tests run under qemu-arm.
set(TRIANGLE_CROSS_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TRIANGLE_QEMU_PROCESSOR arm)
set(TRIANGLE_DEBIAN_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
