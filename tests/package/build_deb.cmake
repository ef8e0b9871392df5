# Builds the Debian package from BUILD_DIR into a fresh SCRATCH folder with CPACK and sets
# `package` to the one .deb it made; any other outcome fails the check.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${SCRATCH}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed (status ${status}):\n${out}${errors}")
endif()
file(GLOB package ${SCRATCH}/*.deb)
list(LENGTH package count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${SCRATCH}, found: ${package}")
endif()
