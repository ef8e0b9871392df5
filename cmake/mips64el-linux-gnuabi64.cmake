# Cross build for 64-bit little-endian MIPS Linux, the n64 ABI (g++-mips64el-linux-gnuabi64);
# the tests run under qemu-mips64el.
set(TRIANGLE_CROSS_TRIPLET mips64el-linux-gnuabi64)
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(TRIANGLE_QEMU_PROCESSOR mips64el)
set(TRIANGLE_DEBIAN_ARCHITECTURE mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
