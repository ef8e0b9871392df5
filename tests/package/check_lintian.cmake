# Builds the Debian package from BUILD_DIR into a scratch folder and runs lintian on it:
# any error or warning fails the check. The whole report, information included, is
# printed either way.
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message("SKIPPED: lintian not found, package not checked")
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/build_deb.cmake)

# The overrides are shown with their reasons. lintian then counts an overridden error as a
# failure in its exit status (2), so the verdict is read from the tags it reports: E: and
# W: are errors and warnings, I: information and O: an override. Status 1: lintian failed.
execute_process(COMMAND ${LINTIAN} --fail-on error,warning --display-info --show-overrides
                        --tag-display-limit 0 ${package}
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors)
message("lintian ${package}:\n${report}")
if(NOT status MATCHES "^[02]$" OR report MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian (status ${status}) found errors or warnings:\n${report}${errors}")
endif()
