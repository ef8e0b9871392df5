# Cross build for 32-bit x86 Linux with Debian's cross compiler (g++-i686-linux-gnu). On an
# x86-64 kernel that runs 32-bit code the programs run directly, so no emulator is named:
# CTest runs them as they are.
set(TRIANGLE_CROSS_TRIPLET i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TRIANGLE_DEBIAN_ARCHITECTURE i386)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCross.cmake)

# An x86-64 kernel runs 32-bit programs unless its 32-bit emulation is off, as it is in
# some virtual machines. One static program, run once, tells. Where it does not run, the
# tests run in an emulated 32-bit machine (tools/i386-machine: qemu-system-i386 with a
# Debian i386 guest, a real 32-bit kernel), which the configure step makes ready;
# TRIANGLE_I686_EMULATOR=qemu-user, or a machine that cannot be made, gives qemu-i386
# instead, under which the tests that trace system calls skip. TRIANGLE_I386_MACHINE_ALWAYS
# tests in the emulated machine where the kernel runs them too.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR AND NOT CMAKE_IN_TRY_COMPILE)
  include(${CMAKE_CURRENT_LIST_DIR}/I386Machine.cmake)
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
  # Where the kernel runs them, the programs linked with the C library take the system's
  # own 32-bit libraries (libc6:i386, libstdc++6:i386), which come with the loader that
  # runs them, /lib/ld-linux.so.2. The cross compiler's copy of the C library may be of
  # another release than that loader, whose private structures it then does not match
  # (seen: 2.36-8cross1 against the loader of 2.36-9+deb12u15, with which the child of
  # every fork crashed in the C library). Under an emulator the sysroot's loader runs
  # them, and finds the sysroot's libraries.
  if(NOT TRIANGLE_I686_RUNS_NATIVELY OR TRIANGLE_I386_MACHINE_ALWAYS)
    set(CMAKE_BUILD_RPATH ${TRIANGLE_CROSS_SYSROOT}/lib)
    set(TRIANGLE_I686_EMULATOR machine CACHE STRING
      "What runs the tests where the kernel runs no 32-bit programs: machine or qemu-user")
    set_property(CACHE TRIANGLE_I686_EMULATOR PROPERTY STRINGS machine qemu-user)
    set(TRIANGLE_I686_QEMU_USER /usr/bin/qemu-i386 -L ${TRIANGLE_CROSS_SYSROOT})
    if(TRIANGLE_I686_EMULATOR STREQUAL "machine")
      start_i386_machine(started)
      if(NOT started EQUAL 0)
        message(WARNING "The emulated 32-bit machine could not be started (see above): "
                        "the tests run under qemu-i386")
        set(TRIANGLE_I686_EMULATOR qemu-user CACHE STRING "" FORCE)
      endif()
    endif()
    if(TRIANGLE_I686_EMULATOR STREQUAL "machine")
      message(STATUS "The tests run in the emulated 32-bit machine: ${TRIANGLE_I386_MACHINE_RUN}")
      set(CMAKE_CROSSCOMPILING_EMULATOR ${TRIANGLE_I386_MACHINE_RUN})
      # The test executables themselves run in the guest, and start the programs there.
      set(TRIANGLE_TESTS_RUN_IN_MACHINE ON)
      set(TRIANGLE_X87_FAULTS_UNAVAILABLE ${TRIANGLE_I386_MACHINE_X87_FAULTS_UNAVAILABLE})
    else()
      message(STATUS "This kernel runs no 32-bit x86 programs: the tests run under qemu-i386")
      set(CMAKE_CROSSCOMPILING_EMULATOR ${TRIANGLE_I686_QEMU_USER})
      set(TRIANGLE_X87_FAULTS_UNAVAILABLE "qemu-i386 never raises the x87 unit's unmasked exceptions")
    endif()
  endif()
endif()
