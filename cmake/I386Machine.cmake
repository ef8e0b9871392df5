# The emulated 32-bit x86 machine of tools/i386-machine, which runs the tests of the 32-bit
# builds where the kernel runs no 32-bit code: where its commands are, what its processor
# does not show, and its start, made once per configure step.
set(TRIANGLE_I386_MACHINE_DIR ${CMAKE_CURRENT_LIST_DIR}/../tools/i386-machine)
cmake_path(NORMAL_PATH TRIANGLE_I386_MACHINE_DIR)
set(TRIANGLE_I386_MACHINE_X87_FAULTS_UNAVAILABLE
  "qemu-system-i386 raises a pending x87 exception only at an explicit fwait, never at the store")

# Starts the machine unless this configure step has already; `result` is the status of
# that start, 0 when the machine is up.
function(start_i386_machine result)
  get_property(status GLOBAL PROPERTY TRIANGLE_I386_MACHINE_START_STATUS)
  if("${status}" STREQUAL "")
    message(STATUS "This kernel runs no 32-bit x86 programs: making the emulated machine ready")
    execute_process(COMMAND ${TRIANGLE_I386_MACHINE_DIR}/start RESULT_VARIABLE status)
    set_property(GLOBAL PROPERTY TRIANGLE_I386_MACHINE_START_STATUS ${status})
  endif()
  set(${result} ${status} PARENT_SCOPE)
endfunction()
