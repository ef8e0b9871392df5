# Renders PAGE with groff's full warnings, and with man-db when it is there; any warning
# fails the check.
find_program(GROFF groff)
if(NOT GROFF)
  message("SKIPPED: groff not found, manual page not checked")
  return()
endif()

# -t: the page's tables go through tbl, as its first line asks of man.
execute_process(COMMAND ${GROFF} -ww -z -t -man ${PAGE}
                RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff -ww -z -t -man ${PAGE} (status ${status}):\n${warnings}")
endif()

find_program(MAN man)
if(MAN)
  set(ENV{MANWIDTH} 80)
  execute_process(COMMAND ${MAN} --warnings -l ${PAGE}
                  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man --warnings -l ${PAGE} (status ${status}):\n${warnings}")
  endif()
  if(NOT text MATCHES "EXIT STATUS")
    message(FATAL_ERROR "man -l ${PAGE} rendered no EXIT STATUS section:\n${text}")
  endif()
else()
  message("man not found: rendered with groff only")
endif()
