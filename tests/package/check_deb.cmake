# Builds the Debian package from BUILD_DIR into a scratch folder and checks its file list,
# its control fields and that its documents are the sources' own.
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("SKIPPED: dpkg-deb not found, package not checked")
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/build_deb.cmake)

# Lines such as "-rwxr-xr-x root/root 14424 2026-12-16 00:53 ./usr/bin/triangle_area";
# only regular files (mode starting with "-") are compared.
execute_process(COMMAND ${DPKG_DEB} -c ${package} RESULT_VARIABLE status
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
  execute_process(COMMAND ${DPKG_DEB} -f ${package} ${field}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT value STREQUAL expected)
    message(FATAL_ERROR "${field}: '${value}', expected '${expected}'")
  endif()
endforeach()
foreach(field IN ITEMS Maintainer Description Section Architecture)
  execute_process(COMMAND ${DPKG_DEB} -f ${package} ${field}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(value STREQUAL "")
    message(FATAL_ERROR "the package has no ${field} field")
  endif()
endforeach()

# The documents: the manual page as built, the changelog as CHANGELOG holds it, and
# LICENSE's notice and permission text in the copyright file.
find_program(GZIP gzip REQUIRED)
set(root ${SCRATCH}/root)
execute_process(COMMAND ${DPKG_DEB} -x ${package} ${root} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed")
endif()
foreach(compressed_and_source IN ITEMS
        "share/man/man1/triangle_area.1.gz=${BUILD_DIR}/doc/triangle_area.1"
        "share/doc/triangle-area/changelog.gz=${SOURCE_DIR}/CHANGELOG")
  string(REPLACE "=" ";" pair ${compressed_and_source})
  list(GET pair 0 compressed)
  list(GET pair 1 source)
  execute_process(COMMAND ${GZIP} -dc ${root}/usr/${compressed} OUTPUT_FILE ${SCRATCH}/unpacked
                  RESULT_VARIABLE status)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${source} ${SCRATCH}/unpacked
                  RESULT_VARIABLE differs)
  if(NOT status EQUAL 0 OR differs)
    message(FATAL_ERROR "${compressed} in the package is not ${source}, compressed")
  endif()
endforeach()

file(READ ${SOURCE_DIR}/LICENSE licence)
file(READ ${root}/usr/share/doc/triangle-area/copyright copyright)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" notice "${licence}")
set(holder "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission" start)
string(SUBSTRING "${licence}" ${start} -1 permission)
# The text of the licence's own paragraph, its lines unindented and " ." made empty again.
string(FIND "${copyright}" "\nLicense: Expat\n" paragraph REVERSE)
math(EXPR paragraph "${paragraph} + 16")
string(SUBSTRING "${copyright}" ${paragraph} -1 licence_paragraph)
string(REGEX REPLACE "(^|\n) \\.(\n)" "\\1\\2" licence_paragraph "${licence_paragraph}")
string(REGEX REPLACE "(^|\n) " "\\1" licence_paragraph "${licence_paragraph}")
if(NOT copyright MATCHES "\nFiles: \\*\nCopyright: ${holder}\nLicense: Expat\n"
   OR NOT licence_paragraph STREQUAL permission)
  message(FATAL_ERROR "the copyright file does not carry LICENSE:\n${copyright}")
endif()
