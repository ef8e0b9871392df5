# What the cross builds for Linux share, with Debian's cross compilers (g++-<triplet>):
# the toolchain file of each processor sets
#   TRIANGLE_CROSS_TRIPLET        Debian's GNU triplet, which names the compilers and the sysroot
#   CMAKE_SYSTEM_PROCESSOR        the processor, as `uname -m` names it there
#   TRIANGLE_QEMU_PROCESSOR       the suffix of the qemu-user program that runs its code;
#                                 unset where this machine runs it natively
#   TRIANGLE_DEBIAN_ARCHITECTURE  the Debian architecture that its package is for
# then includes this. The tests run under qemu-user, which finds the target's loader and
# libraries in the sysroot.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${TRIANGLE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TRIANGLE_CROSS_TRIPLET}-g++)
set(TRIANGLE_CROSS_SYSROOT /usr/${TRIANGLE_CROSS_TRIPLET})

set(CMAKE_FIND_ROOT_PATH ${TRIANGLE_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(DEFINED TRIANGLE_QEMU_PROCESSOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      /usr/bin/qemu-${TRIANGLE_QEMU_PROCESSOR} -L ${TRIANGLE_CROSS_SYSROOT})
endif()
