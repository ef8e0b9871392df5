# Cross build for 64-bit RISC-V Linux (g++-riscv64-linux-gnu); the tests run under
# qemu-riscv64.
set(TRIANGLE_CROSS_TRIPLET riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(TRIANGLE_QEMU_PROCESSOR riscv64)
set(TRIANGLE_DEBIAN_ARCHITECTURE riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)
