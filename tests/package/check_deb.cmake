# Builds the Debian package from BUILD_DIR into a scratch folder and checks its file list
# and its control fields.
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("SKIPPED: dpkg-deb not found, package not checked")
  return()
endif()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${SCRATCH}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed (status ${status}):\n${out}${errors}")
endif()
file(GLOB packages ${SCRATCH}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${SCRATCH}, found: ${packages}")
endif()

# Lines such as "-rwxr-xr-x root/root 14424 2026-12-16 00:53 ./usr/bin/triangle_area";
# only regular files (mode starting with "-") are compared.
execute_process(COMMAND ${DPKG_DEB} -c ${packages} RESULT_VARIABLE status
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c failed:\n${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(found "")
foreach(line IN LISTS lines)
  if(line MATCHES "^-[^ ]* .* \\./usr/([^ ]+)$")
    list(APPEND found ${CMAKE_MATCH_1})
  elseif(line MATCHES "^[^d]")
    message(FATAL_ERROR "unexpected entry in the package: ${line}")
  endif()
endforeach()
list(SORT found)
if(NOT found STREQUAL INSTALLED_FILES)
  message(FATAL_ERROR "package files under /usr: ${found}\nexpected: ${INSTALLED_FILES}\n"
                      "${listing}")
endif()

foreach(field_and_value IN ITEMS "Package=triangle-area" "Version=${VERSION}")
  string(REPLACE "=" ";" pair ${field_and_value})
  list(GET pair 0 field)
  list(GET pair 1 expected)
  execute_process(COMMAND ${DPKG_DEB} -f ${packages} ${field}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT value STREQUAL expected)
    message(FATAL_ERROR "${field}: '${value}', expected '${expected}'")
  endif()
endforeach()
foreach(field IN ITEMS Maintainer Description Section Architecture)
  execute_process(COMMAND ${DPKG_DEB} -f ${packages} ${field}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(value STREQUAL "")
    message(FATAL_ERROR "the package has no ${field} field")
  endif()
endforeach()
