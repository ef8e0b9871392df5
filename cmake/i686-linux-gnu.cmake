# Cross build for 32-bit x86 Linux with Debian's cross compiler (g++-i686-linux-gnu). The
# programs run directly on an x86-64 kernel, so no emulator is named: CTest runs them as
# they are.
set(TRIANGLE_CROSS_TRIPLET i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TRIANGLE_DEBIAN_ARCHITECTURE i386)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)

# The programs linked with the C library find the cross compiler's own copy of it in the
# build tree (an installed program has no such path); the loader is the system's 32-bit
# one, /lib/ld-linux.so.2 (libc6:i386), or the sysroot's under qemu-i386.
set(CMAKE_BUILD_RPATH ${TRIANGLE_CROSS_SYSROOT}/lib)

# An x86-64 kernel runs 32-bit programs unless its 32-bit emulation is off, as it is in
# some virtual machines; there every program of the build runs under qemu-i386 instead,
# and the tests that trace system calls skip. One static program, run once, tells.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR AND NOT CMAKE_IN_TRY_COMPILE)
  if(NOT DEFINED CACHE{TRIANGLE_I686_RUNS_NATIVELY})
    set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/i686_probe)
    file(WRITE ${probe}.c "int main(void) { return 0; }\n")
    execute_process(COMMAND ${CMAKE_C_COMPILER} -static ${probe}.c -o ${probe}
                    RESULT_VARIABLE built OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND ${probe} RESULT_VARIABLE ran OUTPUT_QUIET ERROR_QUIET)
    if(built EQUAL 0 AND ran EQUAL 0)
      set(native ON)
    else()
      set(native OFF)
    endif()
    set(TRIANGLE_I686_RUNS_NATIVELY ${native} CACHE INTERNAL "The kernel runs 32-bit x86 programs")
  endif()
  if(NOT TRIANGLE_I686_RUNS_NATIVELY)
    message(STATUS "This kernel runs no 32-bit x86 programs: the tests run under qemu-i386")
    set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-i386 -L ${TRIANGLE_CROSS_SYSROOT})
  endif()
endif()
