# Cross build for 32-bit little-endian MIPS Linux, the o32 ABI (g++-mipsel-linux-gnu); the
# tests run under qemu-mipsel.
set(TRIANGLE_CROSS_TRIPLET mipsel-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(TRIANGLE_QEMU_PROCESSOR mipsel)
set(TRIANGLE_DEBIAN_ARCHITECTURE mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
