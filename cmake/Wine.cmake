# The Windows build's programs run under Wine in a prefix of the build's own, with Wine's
# own messages off. The emulator is a small script that keeps one wineserver alive between
# runs: each run then costs tens of milliseconds, where starting a server of its own would
# cost about a second.
#
# Wine has a loader per kind of image: a PE32+ program needs the 64-bit one, a PE32
# program the 32-bit one, which runs only where the kernel runs 32-bit x86 code (the
# kernels of some virtual machines refuse it). Whether the programs of this build can run
# is found by running one: a small program of the build's own kind, compiled and run once
# when the build is configured. That first run also makes the prefix.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(wine_loader_name wine64)
  set(wine_image_kind "PE32+")
else()
  set(wine_loader_name wine)
  set(wine_image_kind "PE32")
endif()
find_program(TRIANGLE_WINE_LOADER ${wine_loader_name} PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(TRIANGLE_WINE_LOADER ${wine_loader_name})
find_program(TRIANGLE_WINESERVER wineserver)

set(TRIANGLE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# How long the server outlives its last client, in seconds.
set(TRIANGLE_WINESERVER_PERSISTENCE 60)
# Neither the .NET nor the HTML engine is offered for download when the prefix is made;
# a program's exception that no handler takes ends it with its code, as on a system
# without a debugger, instead of starting Wine's.
set(TRIANGLE_WINE_OVERRIDES "mscoree,mshtml=;winedbg.exe=d")

# The probe's verdict is kept; deleting TRIANGLE_WINE_RUNS from the cache asks again.
if(NOT DEFINED CACHE{TRIANGLE_WINE_RUNS} AND NOT CMAKE_IN_TRY_COMPILE)
  set(runs OFF)
  set(reason "Wine is not installed")
  if(TRIANGLE_WINE_LOADER AND TRIANGLE_WINESERVER)
    set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/wine_probe)
    file(WRITE ${probe}.c "int main(void) { return 42; }\n")
    execute_process(COMMAND ${CMAKE_C_COMPILER} ${probe}.c -o ${probe}.exe
                    RESULT_VARIABLE built OUTPUT_QUIET ERROR_QUIET)
    set(reason "the probe program did not build")
    if(built EQUAL 0)
      message(STATUS "Running a ${wine_image_kind} program under Wine (makes the prefix)")
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${TRIANGLE_WINEPREFIX} WINEDEBUG=-all
                WINEDLLOVERRIDES=${TRIANGLE_WINE_OVERRIDES} WINELOADER=${TRIANGLE_WINE_LOADER}
                ${TRIANGLE_WINE_LOADER} ${probe}.exe
        RESULT_VARIABLE ran OUTPUT_VARIABLE said ERROR_VARIABLE said TIMEOUT 300)
      # The server writes the prefix's registry out as it ends.
      execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${TRIANGLE_WINEPREFIX}
                      ${TRIANGLE_WINESERVER} -w TIMEOUT 60 OUTPUT_QUIET ERROR_QUIET)
      if(ran EQUAL 42)
        set(runs ON)
        set(reason "")
      else()
        string(STRIP "${said}" said)
        string(REGEX REPLACE "\n.*" "" said "${said}")
        set(reason "${TRIANGLE_WINE_LOADER} runs no ${wine_image_kind} program here (${ran}: ${said})")
      endif()
    endif()
  endif()
  set(TRIANGLE_WINE_RUNS ${runs} CACHE INTERNAL "Wine runs the programs of this build")
  set(TRIANGLE_WINE_SKIP_REASON "${reason}" CACHE INTERNAL "Why Wine runs no program of this build")
endif()
if(NOT TRIANGLE_WINE_RUNS)
  message(STATUS "${TRIANGLE_WINE_SKIP_REASON}: the tests that run a program of this build are left out")
  set(TRIANGLE_WINE_LOADER ${wine_loader_name})
endif()

set(TRIANGLE_WINE_RUN ${CMAKE_BINARY_DIR}/wine/run)
file(CONFIGURE OUTPUT ${TRIANGLE_WINE_RUN} @ONLY CONTENT [[#!/bin/sh
# Runs a program of this build under Wine in the build's own prefix.
export WINEPREFIX='@TRIANGLE_WINEPREFIX@'
export WINEDEBUG=-all
export WINEDLLOVERRIDES='@TRIANGLE_WINE_OVERRIDES@'
export WINELOADER='@TRIANGLE_WINE_LOADER@'
# Starts the shared server unless one is already running for the prefix (then it ends
# with 2). Neither the server nor the prefix's own processes, which the first program of a
# new server starts and which outlive it, keep a standard stream of a caller's: a reader
# of a run's output through a pipe would otherwise wait for them to end.
if '@TRIANGLE_WINESERVER@' -p@TRIANGLE_WINESERVER_PERSISTENCE@ </dev/null >/dev/null 2>&1; then
  '@TRIANGLE_WINE_LOADER@' cmd /c exit 0 </dev/null >/dev/null 2>&1
fi
exec '@TRIANGLE_WINE_LOADER@' "$@"
]])
file(CHMOD ${TRIANGLE_WINE_RUN} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TRIANGLE_WINE_RUN})
