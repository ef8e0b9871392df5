# cmake -DBUILD_DIR=<build> -DSCRATCH=<dir> -DCPACK=<cpack> -DVERSION=<version> -DSYSTEM=<win32|win64>
#       -P check_zip.cmake
#
# `cpack -G ZIP` gives one folder holding exactly the program and the trace program, the
# plain-text manual of each, the README and the licence; a manual is text with CR LF line
# ends and no terminal escapes.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${CPACK} -G ZIP -B ${SCRATCH} WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
set(zip ${SCRATCH}/triangle_area-${VERSION}-${SYSTEM}.zip)
if(NOT status EQUAL 0 OR NOT EXISTS ${zip})
  message(FATAL_ERROR "cpack -G ZIP (status ${status}) made no ${zip}:\n${out}${errors}")
endif()

set(unpacked ${SCRATCH}/unpacked)
file(MAKE_DIRECTORY ${unpacked})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip} WORKING_DIRECTORY ${unpacked}
                RESULT_VARIABLE status)
file(GLOB_RECURSE found RELATIVE ${unpacked} ${unpacked}/*)
list(SORT found)
set(folder triangle_area-${VERSION}-${SYSTEM})
set(expected ${folder}/LICENSE ${folder}/README.md ${folder}/triangle_area.exe
             ${folder}/triangle_area.txt ${folder}/triangle_area_trace.exe
             ${folder}/triangle_area_trace.txt)
if(NOT status EQUAL 0 OR NOT found STREQUAL expected)
  message(FATAL_ERROR "zip holds ${found}\nexpected ${expected}")
endif()

foreach(manual IN ITEMS triangle_area.txt triangle_area_trace.txt)
  # Read as bytes, one per word: a text read would drop the carriage returns.
  file(READ ${unpacked}/${folder}/${manual} bytes HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
  string(REGEX MATCHALL "0a " line_feeds "${bytes}")
  string(REGEX MATCHALL "0d 0a " line_ends "${bytes}")
  list(LENGTH line_feeds line_feed_count)
  list(LENGTH line_ends line_end_count)
  if(line_end_count EQUAL 0 OR NOT line_end_count EQUAL line_feed_count
     OR " ${bytes}" MATCHES " (1b|08) ")
    message(FATAL_ERROR "${manual} is not plain text with CR LF line ends "
                        "(${line_end_count} CR LF, ${line_feed_count} LF)")
  endif()
  file(READ ${unpacked}/${folder}/${manual} text)
  if(NOT text MATCHES "EXIT STATUS")
    message(FATAL_ERROR "${manual} has no EXIT STATUS section")
  endif()
endforeach()
