# cmake -DGROFF=<groff> -DPAGE=<page> -DTEXT=<file> -P render_text_manual.cmake
#
# Renders a manual page as plain text in lines of 78 columns, without hyphenation and
# without the overstrikes and escape sequences of a terminal, and writes it with CR LF
# line ends. Any warning of groff fails the rendering.
execute_process(COMMAND ${GROFF} -man -Tutf8 -P-c -P-b -P-u -rLL=78n -rHY=0 ${PAGE}
                RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff could not render ${PAGE} (status ${status}):\n${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
