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
include(${CMAKE_CURRENT_LIST_DIR}/I386Machine.cmake)

# The Wine user and DLL overrides are those of tools/i386-machine/wine-settings, for which
# the emulated machine's image holds a prefix made with it. The overrides: neither the .NET
# nor the HTML engine is offered for download when the prefix is made; a program's
# exception that no handler takes ends it with its code, as on a system without a
# debugger, instead of starting Wine's.
file(READ ${TRIANGLE_I386_MACHINE_DIR}/wine-settings wine_settings)
string(REGEX MATCH "\nwine_user_id=([^\n]*)" found "${wine_settings}")
set(wine_default_user_id "${CMAKE_MATCH_1}")
string(REGEX MATCH "\nwine_overrides=([^\n]*)" found "${wine_settings}")
set(TRIANGLE_WINE_OVERRIDES "${CMAKE_MATCH_1}")

# Wine run by root lets a program write a file whose permission bits make it read-only,
# where Windows refuses it with 5: run by root, the build's Wine runs as a user of its own
# instead, through a script that takes any command. That user is a user id that no account
# has (65533 by wine-settings: Debian reserves 65000-65533 and gives them to none), with
# the build's prefix and a home of its own made over to it, so that it owns every file
# Wine writes there; nothing of the system changes. Run by anyone else, the script runs
# the command as it is. The user keeps one of root's capabilities, CAP_DAC_READ_SEARCH: it
# may enter and read any folder, so that the tree may lie under one that only root may
# enter (a clone made in `mktemp -d`, or under /root), while every write it makes is
# still held to the file's mode, as the read-only output.txt must be.
set(TRIANGLE_WINE_USER_ID ${wine_default_user_id} CACHE STRING
    "The user id that runs the build's Wine where the tests run as root")
set(TRIANGLE_WINE_HOME ${CMAKE_BINARY_DIR}/wine/home)
set(TRIANGLE_WINE_AS_USER ${CMAKE_BINARY_DIR}/wine/as-user)
# wine_caches_elsewhere: lines of the script, where the user reaches the build folder only
# by its capability (below).
set(wine_caches_elsewhere "")
macro(write_wine_as_user)
file(CONFIGURE OUTPUT ${TRIANGLE_WINE_AS_USER} @ONLY CONTENT [[#!/bin/sh
# usage: as-user CMD [ARG...]
# Runs CMD as the user that runs this build's Wine: as root, user id @TRIANGLE_WINE_USER_ID@
# with a home of its own (where setpriv is missing, root itself); as anyone else, the caller.
# Each Wine run comes through here, so it starts few processes: root is the one who owns /.
uid=@TRIANGLE_WINE_USER_ID@
if [ ! -O / ] || ! command -v setpriv >/dev/null; then
  exec "$@"
fi
# Wine refuses a prefix that another user owns: one made by root before is made over.
if [ "$(stat -c %u '@TRIANGLE_WINEPREFIX@' '@TRIANGLE_WINE_HOME@' 2>/dev/null)" != "$uid
$uid" ]; then
  mkdir -p '@TRIANGLE_WINEPREFIX@' '@TRIANGLE_WINE_HOME@'
  chown -R "$uid:$uid" '@TRIANGLE_WINEPREFIX@' '@TRIANGLE_WINE_HOME@'
fi
export HOME='@TRIANGLE_WINE_HOME@' USER=tests LOGNAME=tests
@wine_caches_elsewhere@exec setpriv --reuid="$uid" --regid="$uid" --clear-groups \
  --inh-caps=+dac_read_search --ambient-caps=+dac_read_search "$@"
]])
file(CHMOD ${TRIANGLE_WINE_AS_USER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endmacro()
write_wine_as_user()
# Where the user cannot enter the build folder all the same (a setpriv or a system that
# gives it no capability), every Wine run would fail: the configure step says so, and why,
# before anything is built.
if(NOT CMAKE_IN_TRY_COMPILE)
  execute_process(
    COMMAND ${TRIANGLE_WINE_AS_USER} sh -c [[IFS=/; p=; for part in $1; do
      [ -z "$part" ] || p=$p/$part; cd "$p/" 2>/dev/null || { echo "$p"; exit 1; }; done]] sh ${CMAKE_BINARY_DIR}
    RESULT_VARIABLE entered OUTPUT_VARIABLE closed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT entered EQUAL 0)
    message(FATAL_ERROR "The build's Wine user (user id ${TRIANGLE_WINE_USER_ID}) cannot enter ${closed}, so no Wine run of this build can reach its files: let it search the folder (setfacl -m u:${TRIANGLE_WINE_USER_ID}:x ${closed}), or put the tree where it can")
  endif()
  # A program's own access() check counts the real user alone, not its capability:
  # fontconfig asks it of its cache folder in the home, and where the home lies beyond a
  # folder only root may enter, finds none to write and says so on standard error, which
  # the tests take for the program's. There the caches go where the user reaches without
  # the capability: a folder of its own in the temporary one.
  find_program(wine_setpriv setpriv)
  execute_process(COMMAND id -u OUTPUT_VARIABLE wine_caller OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(wine_setpriv AND wine_caller STREQUAL "0")
    execute_process(
      COMMAND ${wine_setpriv} --reuid=${TRIANGLE_WINE_USER_ID} --regid=${TRIANGLE_WINE_USER_ID}
              --clear-groups sh -c [[IFS=/; p=; for part in $1; do
      [ -z "$part" ] || p=$p/$part; cd "$p/" 2>/dev/null || exit 1; done]] sh ${CMAKE_BINARY_DIR}
      RESULT_VARIABLE entered_plainly OUTPUT_QUIET ERROR_QUIET)
    if(NOT entered_plainly EQUAL 0)
      set(wine_caches_elsewhere [[cache=${TMPDIR:-/tmp}/triangle-area-wine-$uid
[ -d "$cache" ] || mkdir -m 700 "$cache" 2>/dev/null
[ -L "$cache" ] || chown "$uid:$uid" "$cache" 2>/dev/null
export XDG_CACHE_HOME="$cache"
]])
      write_wine_as_user()
    endif()
  endif()
endif()

# On this machine each Wine program starts with the address randomization off for its
# process (setarch -R: the personality ADDR_NO_RANDOMIZE), which the processes it starts
# inherit. This Wine has no preloader to reserve its fixed ranges before anything else is
# mapped, and its loaders are linked at 0x7d000000. The kernel puts a 64-bit program's
# heap (brk) at a random page up to 1 GB above the program's end, and that heap, 132 KB
# when Wine lays out the process, now and then covers 0x7ffe0000, the fixed address of
# the shared user data: Wine then ends the process with status 1 before it runs anything
# ("failed to map the shared user data: c0000018"), and a CreateProcess of it fails with
# 1359. Under load, 6 of 42,000 starts of a trivial program under the 64-bit loader
# failed so, half of them started by CreateProcess; the heap of each of the other three,
# seen as it ended, covered that page.
# With the randomization off the heap begins right after the loader, 48 MB below the
# page, and 63,000 such starts met no failure. The 32-bit loader's heap moves over 32 MB
# only and ends below 0x7f005000; its programs start the same way all the same, so that
# every process of the build is laid out alike. Where the system refuses the personality
# (a container's filter may), they start as before; so do those in the emulated 32-bit
# machine, whose kernel moves their heaps over 32 MB.
find_program(TRIANGLE_SETARCH setarch)
set(wine_fixed_layout "")
if(TRIANGLE_SETARCH)
  execute_process(COMMAND ${TRIANGLE_SETARCH} -R true RESULT_VARIABLE fixed
                  OUTPUT_QUIET ERROR_QUIET)
  if(fixed EQUAL 0)
    set(wine_fixed_layout ${TRIANGLE_SETARCH} -R)
  endif()
endif()

# Runs the probe under Wine with `loader`, through the words of `through` (none: on this
# machine, where the layout is fixed as above), and sets `runs` and `reason`. The first run
# also makes the prefix.
function(run_wine_probe probe loader server through)
  message(STATUS "Running a ${wine_image_kind} program under Wine ${ARGN}(makes the prefix where there is none)")
  if(through)
    set(layout "")
  else()
    set(layout ${wine_fixed_layout})
  endif()
  execute_process(
    COMMAND ${through} ${TRIANGLE_WINE_AS_USER} env WINEPREFIX=${TRIANGLE_WINEPREFIX}
            WINEDEBUG=-all WINEDLLOVERRIDES=${TRIANGLE_WINE_OVERRIDES} WINELOADER=${loader}
            ${layout} ${loader} ${probe}.exe
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    RESULT_VARIABLE ran OUTPUT_VARIABLE said ERROR_VARIABLE said TIMEOUT 900)
  # The server writes the prefix's registry out as it ends.
  execute_process(COMMAND ${through} ${TRIANGLE_WINE_AS_USER} env WINEPREFIX=${TRIANGLE_WINEPREFIX}
                          ${server} -w
                  WORKING_DIRECTORY ${CMAKE_BINARY_DIR} TIMEOUT 120 OUTPUT_QUIET ERROR_QUIET)
  if(ran EQUAL 42)
    set(runs ON PARENT_SCOPE)
    set(reason "" PARENT_SCOPE)
  else()
    string(STRIP "${said}" said)
    string(REGEX REPLACE "\n.*" "" said "${said}")
    set(reason "${loader} runs no ${wine_image_kind} program here (${ran}: ${said})" PARENT_SCOPE)
  endif()
endfunction()

# Where the kernel refuses 32-bit code, a PE32 program runs under the 32-bit Wine of the
# emulated 32-bit machine (tools/i386-machine), a Debian i386 system in which the loader
# and the server are Debian's own: the run script and every test executable then run
# there, and the prefix is made by that Wine.
set(TRIANGLE_WINE_GUEST_LOADER /usr/lib/wine/wine)
set(TRIANGLE_WINE_GUEST_SERVER /usr/bin/wineserver)

# The probe's verdict is kept; deleting TRIANGLE_WINE_RUNS from the cache asks again.
if(NOT DEFINED CACHE{TRIANGLE_WINE_RUNS} AND NOT CMAKE_IN_TRY_COMPILE)
  set(runs OFF)
  set(in_machine OFF)
  set(reason "Wine is not installed")
  set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/wine_probe)
  file(WRITE ${probe}.c "int main(void) { return 42; }\n")
  execute_process(COMMAND ${CMAKE_C_COMPILER} ${probe}.c -o ${probe}.exe
                  RESULT_VARIABLE built OUTPUT_QUIET ERROR_QUIET)
  if(NOT built EQUAL 0)
    set(reason "the probe program did not build")
  elseif(CMAKE_SIZEOF_VOID_P EQUAL 4 AND TRIANGLE_I386_MACHINE_ALWAYS)
    set(reason "TRIANGLE_I386_MACHINE_ALWAYS is on")
  elseif(TRIANGLE_WINE_LOADER AND TRIANGLE_WINESERVER)
    run_wine_probe(${probe} ${TRIANGLE_WINE_LOADER} ${TRIANGLE_WINESERVER} "")
  endif()
  if(NOT runs AND built EQUAL 0 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    message(STATUS "${reason}: trying the emulated 32-bit machine")
    start_i386_machine(started)
    if(started EQUAL 0)
      # A prefix that this machine's Wine began is of the other kind. The guest's Wine
      # takes minutes to make one: the one that it made with the image, or one that it
      # made before from the same image, for the same user and overrides, is restored
      # from the machine's cache instead.
      file(REMOVE_RECURSE ${TRIANGLE_WINEPREFIX})
      set(prefix_tool ${TRIANGLE_I386_MACHINE_DIR}/wine-prefix)
      string(SHA256 prefix_key "${wine_image_kind} ${TRIANGLE_WINE_USER_ID} ${TRIANGLE_WINE_OVERRIDES}")
      execute_process(COMMAND ${prefix_tool} restore ${TRIANGLE_WINEPREFIX} ${prefix_key}
                      RESULT_VARIABLE restored)
      if(restored EQUAL 0)
        message(STATUS "A prefix that the emulated machine's Wine made, with its image or before, is restored")
      endif()
      run_wine_probe(${probe} ${TRIANGLE_WINE_GUEST_LOADER} ${TRIANGLE_WINE_GUEST_SERVER}
                     "${TRIANGLE_I386_MACHINE_RUN}" "in the emulated 32-bit machine ")
      if(restored EQUAL 0 AND NOT runs)
        message(STATUS "${reason}: making the prefix anew")
        file(REMOVE_RECURSE ${TRIANGLE_WINEPREFIX})
        set(restored 1)
        run_wine_probe(${probe} ${TRIANGLE_WINE_GUEST_LOADER} ${TRIANGLE_WINE_GUEST_SERVER}
                       "${TRIANGLE_I386_MACHINE_RUN}" "in the emulated 32-bit machine ")
      endif()
      if(runs AND NOT restored EQUAL 0)
        execute_process(COMMAND ${prefix_tool} save ${TRIANGLE_WINEPREFIX} ${prefix_key})
      endif()
      set(in_machine ${runs})
      file(REMOVE_RECURSE ${TRIANGLE_WINEPREFIX}-copies-made)
    else()
      string(APPEND reason "; the emulated 32-bit machine could not be started")
    endif()
  endif()
  set(TRIANGLE_WINE_RUNS ${runs} CACHE INTERNAL "Wine runs the programs of this build")
  set(TRIANGLE_WINE_IN_MACHINE ${in_machine} CACHE INTERNAL
      "The programs of this build run under Wine in the emulated 32-bit machine")
  set(TRIANGLE_WINE_SKIP_REASON "${reason}" CACHE INTERNAL "Why Wine runs no program of this build")
endif()
if(NOT TRIANGLE_WINE_RUNS)
  message(STATUS "${TRIANGLE_WINE_SKIP_REASON}: the tests that run a program of this build are left out")
  set(TRIANGLE_WINE_LOADER ${wine_loader_name})
endif()

# In a pool of the emulated machine's guests each guest's Wine has a prefix of its own,
# the first guest's with the guest's name after it: one prefix's servers in two guests would
# each keep and write its registry. The others are copies of the first guest's, which its
# probe has run in, made once a prefix and pool.
if(TRIANGLE_WINE_IN_MACHINE AND NOT CMAKE_IN_TRY_COMPILE)
  set(copies_made ${TRIANGLE_WINEPREFIX}-copies-made)
  string(JOIN " " copies ${TRIANGLE_I386_MACHINE_OTHER_GUESTS})
  set(made "")
  if(EXISTS ${copies_made})
    file(READ ${copies_made} made)
  endif()
  if(NOT made STREQUAL copies)
    file(GLOB old_copies LIST_DIRECTORIES true ${TRIANGLE_WINEPREFIX}-*)
    list(REMOVE_ITEM old_copies ${copies_made})
    if(old_copies)
      file(REMOVE_RECURSE ${old_copies})
    endif()
    foreach(guest IN LISTS TRIANGLE_I386_MACHINE_OTHER_GUESTS)
      # cp keeps each file's owner, the build's Wine user.
      execute_process(COMMAND cp -a ${TRIANGLE_WINEPREFIX} ${TRIANGLE_WINEPREFIX}-${guest}
                      RESULT_VARIABLE copied)
      if(NOT copied EQUAL 0)
        message(FATAL_ERROR "The Wine prefix could not be copied for the guest ${guest}")
      endif()
      # The file in which a server names its socket folder: each copy has a server of its own.
      file(REMOVE ${TRIANGLE_WINEPREFIX}-${guest}/wineserver)
    endforeach()
    file(WRITE ${copies_made} "${copies}")
  endif()
endif()

if(TRIANGLE_WINE_IN_MACHINE)
  set(wine_loader ${TRIANGLE_WINE_GUEST_LOADER})
  set(wine_server ${TRIANGLE_WINE_GUEST_SERVER})
  message(STATUS "The tests run under Wine in the emulated 32-bit machine: ${TRIANGLE_I386_MACHINE_RUN}")
  if(NOT CMAKE_IN_TRY_COMPILE)
    start_i386_machine(started)
    if(NOT started EQUAL 0)
      message(WARNING "The emulated 32-bit machine could not be started (see above)")
    endif()
  endif()
  set(TRIANGLE_TESTS_RUN_IN_MACHINE ON)
  set(TRIANGLE_X87_FAULTS_UNAVAILABLE ${TRIANGLE_I386_MACHINE_X87_FAULTS_UNAVAILABLE})
  set(wine_layout "")
else()
  set(wine_loader ${TRIANGLE_WINE_LOADER})
  set(wine_server ${TRIANGLE_WINESERVER})
  # The words that fix the layout (above), quoted for the script.
  list(JOIN wine_fixed_layout "' '" wine_layout)
  if(wine_layout)
    set(wine_layout "'${wine_layout}' ")
  endif()
endif()

set(TRIANGLE_WINE_RUN ${CMAKE_BINARY_DIR}/wine/run)
file(CONFIGURE OUTPUT ${TRIANGLE_WINE_RUN} @ONLY CONTENT [[#!/bin/sh
# Runs a program of this build under Wine in the build's own prefix, as the build's Wine
# user (see as-user beside it).
if [ -O / ] && [ -z "${TRIANGLE_WINE_USER_CHOSEN:-}" ]; then
  TRIANGLE_WINE_USER_CHOSEN=1 exec '@TRIANGLE_WINE_AS_USER@' "$0" "$@"
fi
export WINEPREFIX='@TRIANGLE_WINEPREFIX@'
# In a guest of the build's pool in the emulated machine other than the first, the guest's
# own prefix.
if [ -f /run/i386-machine/guest ]; then
  read -r guest < /run/i386-machine/guest
  case $guest in
    '@TRIANGLE_I386_MACHINE_GUEST@'-[0-9]*) WINEPREFIX=$WINEPREFIX-$guest ;;
  esac
fi
# Wine's messages are off but for the errors of its memory manager, which a run meets only
# when Wine could not lay out the process (such as "failed to map the shared user data"):
# the process then ends with status 1 before it runs anything, and the message tells why.
export WINEDEBUG=-all,err+virtual
export WINEDLLOVERRIDES='@TRIANGLE_WINE_OVERRIDES@'
export WINELOADER='@wine_loader@'
# Starts the shared server unless one is already running for the prefix (then it ends
# with 2). Neither the server nor the prefix's own processes, which the first program of a
# new server starts and which outlive it, keep a standard stream of a caller's: a reader
# of a run's output through a pipe would otherwise wait for them to end.
if '@wine_server@' -p@TRIANGLE_WINESERVER_PERSISTENCE@ </dev/null >/dev/null 2>&1; then
  @wine_layout@'@wine_loader@' cmd /c exit 0 </dev/null >/dev/null 2>&1
fi
# With the address randomization off where the build found it may be (cmake/Wine.cmake):
# with it on, the 64-bit loader's heap now and then lands on the shared user data.
exec @wine_layout@'@wine_loader@' "$@"
]])
file(CHMOD ${TRIANGLE_WINE_RUN} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(TRIANGLE_WINE_IN_MACHINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TRIANGLE_I386_MACHINE_RUN} ${TRIANGLE_WINE_RUN})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TRIANGLE_WINE_RUN})
endif()
