# The emulated 32-bit x86 machine of tools/i386-machine, which runs the tests of the 32-bit
# builds where the kernel runs no 32-bit code: where its commands are, what its processor
# does not show, and its start, made once per configure step.
set(TRIANGLE_I386_MACHINE_DIR ${CMAKE_CURRENT_LIST_DIR}/../tools/i386-machine)
cmake_path(NORMAL_PATH TRIANGLE_I386_MACHINE_DIR)
set(TRIANGLE_I386_MACHINE_X87_FAULTS_UNAVAILABLE
  "qemu-system-i386 raises a pending x87 exception only at an explicit fwait, never at the store")

# Each build tests in a guest of its own, named after its build folder: the guest has one
# processor, and two builds that test at once then each have one. With
# TRIANGLE_I386_MACHINE_GUESTS above 1 the build's tests spread over a pool of that many
# guests of the same image (NAME, NAME-2, ...), each with its own processor. The configure
# step's own commands find the name in its environment and run in the first guest; the
# tests' commands are given the name and the pool (TRIANGLE_I386_MACHINE_RUN, the command
# that runs its arguments in a guest of the pool).
cmake_path(GET CMAKE_BINARY_DIR FILENAME build_folder_name)
set(TRIANGLE_I386_MACHINE_GUEST ${build_folder_name} CACHE STRING
    "The emulated machine's guest in which this build's tests run")
set(TRIANGLE_I386_MACHINE_GUESTS 1 CACHE STRING
    "How many guests of the emulated machine this build's tests spread over")
set(ENV{I386_MACHINE_GUEST} ${TRIANGLE_I386_MACHINE_GUEST})
set(TRIANGLE_I386_MACHINE_RUN env I386_MACHINE_GUEST=${TRIANGLE_I386_MACHINE_GUEST}
    I386_MACHINE_GUESTS=${TRIANGLE_I386_MACHINE_GUESTS} ${TRIANGLE_I386_MACHINE_DIR}/run)
# The names of the pool's guests after the first.
set(TRIANGLE_I386_MACHINE_OTHER_GUESTS "")
if(TRIANGLE_I386_MACHINE_GUESTS GREATER 1)
  foreach(index RANGE 2 ${TRIANGLE_I386_MACHINE_GUESTS})
    list(APPEND TRIANGLE_I386_MACHINE_OTHER_GUESTS ${TRIANGLE_I386_MACHINE_GUEST}-${index})
  endforeach()
endif()

# Where the kernel runs 32-bit code, the 32-bit builds test on this machine; ON tests them
# in the emulated machine all the same, as a machine whose kernel runs none would.
option(TRIANGLE_I386_MACHINE_ALWAYS
       "Test the 32-bit builds in the emulated machine even where this kernel runs 32-bit code" OFF)

# Starts the machine unless this configure step has already; `result` is the status of
# that start, 0 when the machine is up.
function(start_i386_machine result)
  get_property(status GLOBAL PROPERTY TRIANGLE_I386_MACHINE_START_STATUS)
  if("${status}" STREQUAL "")
    string(JOIN " " guests ${TRIANGLE_I386_MACHINE_GUEST} ${TRIANGLE_I386_MACHINE_OTHER_GUESTS})
    message(STATUS "Making the emulated machine's guests ready: ${guests}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env
                            I386_MACHINE_GUESTS=${TRIANGLE_I386_MACHINE_GUESTS}
                            ${TRIANGLE_I386_MACHINE_DIR}/start RESULT_VARIABLE status)
    set_property(GLOBAL PROPERTY TRIANGLE_I386_MACHINE_START_STATUS ${status})
  endif()
  set(${result} ${status} PARENT_SCOPE)
endfunction()
