# The Windows build's programs run under Wine in a prefix of the build's own, made once by
# the build (`wineboot -i`), with Wine's own messages off. The emulator is a small script
# that keeps one wineserver alive between runs: each run then costs tens of milliseconds,
# where starting a server of its own would cost about a second.
find_program(TRIANGLE_WINE wine REQUIRED)
find_program(TRIANGLE_WINESERVER wineserver REQUIRED)
find_program(TRIANGLE_WINEBOOT wineboot REQUIRED)

# Wine runs a 32-bit program only where the kernel runs 32-bit x86 code, which the kernels
# of some virtual machines refuse. There nothing of the build can run: the tests that run
# a program are left out, and one test says why.
execute_process(COMMAND ${TRIANGLE_WINESERVER} --version
  RESULT_VARIABLE wineserver_status OUTPUT_QUIET ERROR_QUIET)
if(wineserver_status EQUAL 0)
  set(TRIANGLE_WINE_RUNS ON)
else()
  set(TRIANGLE_WINE_RUNS OFF)
  message(STATUS "Wine cannot run here (this kernel runs no 32-bit x86 code): "
                 "the tests that run a program of this build are left out")
endif()

set(TRIANGLE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# How long the server outlives its last client, in seconds.
set(TRIANGLE_WINESERVER_PERSISTENCE 60)
# Neither the .NET nor the HTML engine is offered for download when the prefix is made;
# a program's exception that no handler takes ends it with its code, as on a system
# without a debugger, instead of starting Wine's.
set(TRIANGLE_WINE_OVERRIDES "mscoree,mshtml=")
set(TRIANGLE_WINE_RUN_OVERRIDES "${TRIANGLE_WINE_OVERRIDES};winedbg.exe=d")

set(TRIANGLE_WINE_RUN ${CMAKE_BINARY_DIR}/wine/run)
file(CONFIGURE OUTPUT ${TRIANGLE_WINE_RUN} @ONLY CONTENT [[#!/bin/sh
# Runs a program of this build under Wine in the build's own prefix.
export WINEPREFIX='@TRIANGLE_WINEPREFIX@'
export WINEDEBUG=-all
export WINEDLLOVERRIDES='@TRIANGLE_WINE_RUN_OVERRIDES@'
# Starts the shared server unless one is already running for the prefix.
'@TRIANGLE_WINESERVER@' -p@TRIANGLE_WINESERVER_PERSISTENCE@ 2>/dev/null
exec '@TRIANGLE_WINE@' "$@"
]])
file(CHMOD ${TRIANGLE_WINE_RUN} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TRIANGLE_WINE_RUN})

if(NOT TRIANGLE_WINE_RUNS)
  return()
endif()
set(TRIANGLE_WINEPREFIX_STAMP ${TRIANGLE_WINEPREFIX}/system.reg)
add_custom_command(OUTPUT ${TRIANGLE_WINEPREFIX_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${TRIANGLE_WINEPREFIX} WINEDEBUG=-all
          WINEDLLOVERRIDES=${TRIANGLE_WINE_OVERRIDES} ${TRIANGLE_WINEBOOT} -i
  # wineboot leaves the registry to the server, which writes it out as it ends.
  COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${TRIANGLE_WINEPREFIX} ${TRIANGLE_WINESERVER} -w
  COMMENT "Making the Wine prefix of this build"
  VERBATIM)
add_custom_target(wine_prefix ALL DEPENDS ${TRIANGLE_WINEPREFIX_STAMP})
