# Installs BUILD_DIR under a scratch prefix, checks that exactly the expected files
# arrive, and runs the installed program on the example input.
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)

set(prefix ${SCRATCH}/prefix)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (status ${status}):\n${errors}")
endif()

file(GLOB_RECURSE found RELATIVE ${prefix} ${prefix}/*)
list(SORT found)
if(NOT found STREQUAL INSTALLED_FILES)
  message(FATAL_ERROR "installed files: ${found}\nexpected: ${INSTALLED_FILES}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILD_DIR}/doc/triangle_area.1.gz
                        ${prefix}/share/man/man1/triangle_area.1.gz
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed manual page differs from the built one")
endif()

set(run ${SCRATCH}/run)
file(MAKE_DIRECTORY ${run})
file(COPY ${SOURCE_DIR}/examples/input.txt DESTINATION ${run})
# EMULATOR: the words that run a program built for another processor, if any.
execute_process(COMMAND ${EMULATOR} ${prefix}/bin/triangle_area WORKING_DIRECTORY ${run}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${run}/output.txt written HEX)
# "    6.00" CR LF
if(NOT status EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL ""
   OR NOT written STREQUAL "20202020362e30300d0a")
  message(FATAL_ERROR "installed program: status ${status}, stdout '${out}', stderr '${err}', "
                      "output.txt bytes ${written}")
endif()
