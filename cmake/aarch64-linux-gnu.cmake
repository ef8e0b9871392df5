# Cross build for AArch64 Linux with Debian's cross compiler (g++-aarch64-linux-gnu); every
# test runs under qemu-aarch64 (qemu-user), with the target's libraries from its sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(TRIANGLE_AARCH64_SYSROOT /usr/aarch64-linux-gnu)

set(CMAKE_FIND_ROOT_PATH ${TRIANGLE_AARCH64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64 -L ${TRIANGLE_AARCH64_SYSROOT})
