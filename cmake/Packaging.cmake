# The Debian package: `cpack -G DEB` in the build folder. It holds what `cmake --install`
# puts under the prefix, with /usr as the prefix: the programs, their manual pages
# (doc/CMakeLists.txt) and the package's documents in share/doc/<package>/, made here.
#
# A program added to the package needs its install rule, its manual page in the list of
# doc/CMakeLists.txt, its name in TRIANGLE_PACKAGE_PROGRAMS below and its files in
# tests/package/installed_files.cmake.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME triangle-area)  # Debian names allow no underscore
set(CPACK_PACKAGE_VENDOR "The triangle_area developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "area of a triangle by Heron's formula in extended arithmetic")
# Kept to lines under 80 columns, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION [[
triangle_area reads six integers from input.txt in the current directory,
forms three side lengths from their differences and writes the area of the
triangle to output.txt, rounded to two decimals. The arithmetic is done in
the 80-bit extended format, so the result is the same on every machine.
Any failure ends the run with one numbered message on standard output and
the number as the exit status. triangle_area_trace runs the same steps and
prints each of them, to explain a result.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(TRIANGLE_PACKAGE_MAINTAINER "The triangle_area developers <triangle-area@example.org>"
    CACHE STRING "Maintainer field of the Debian package: \"Name <address>\"")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TRIANGLE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# The programs the package holds, each installed by the rule of its own folder.
set(TRIANGLE_PACKAGE_PROGRAMS triangle_area triangle_area_trace)

# Debian wants a package's documents under its own name, which differs from the project's.
set(TRIANGLE_PACKAGE_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
set(package_files ${PROJECT_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${package_files})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG)

# copyright, in Debian's machine-readable format, with the notice and the permission
# text taken from LICENSE, so that the licence is written in one place only.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n+(Permission .*)$")
  message(FATAL_ERROR "LICENSE holds no copyright line followed by a permission notice")
endif()
set(LICENCE_HOLDER "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" LICENCE_TEXT)
# Each line indented by one space, and an empty line written as " .".
string(REPLACE "\n\n" "\n.\n" LICENCE_TEXT "${LICENCE_TEXT}")
string(REPLACE "\n" "\n " LICENCE_TEXT " ${LICENCE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/doc/copyright.in ${package_files}/copyright @ONLY)

# changelog.gz, from CHANGELOG in Debian's format. Its latest entry must be the version
# set in project(): a new version is not packaged without an entry of its own.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG latest_entry LIMIT_COUNT 1)
if(NOT latest_entry MATCHES "^${CPACK_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "CHANGELOG begins with \"${latest_entry}\": its latest entry must be "
                      "${CPACK_PACKAGE_NAME} (${PROJECT_VERSION}), the version of project()")
endif()
configure_file(${PROJECT_SOURCE_DIR}/CHANGELOG ${package_files}/changelog COPYONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${package_files}/changelog.gz
  COMMAND ${GZIP} -9nkf ${package_files}/changelog
  DEPENDS ${package_files}/changelog
  COMMENT "Compressing the package's changelog"
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${package_files}/changelog.gz)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/doc/many-directories.md
              ${package_files}/copyright ${package_files}/changelog.gz
        DESTINATION ${TRIANGLE_PACKAGE_DOCDIR})
# The Slurm job script that many-directories.md shows, where Debian keeps examples.
install(FILES ${PROJECT_SOURCE_DIR}/examples/slurm/triangle_area.sbatch
        DESTINATION ${TRIANGLE_PACKAGE_DOCDIR}/examples)

# A program linked with -static is so on purpose: lintian is told why, in a comment that
# it shows with the override. Paths in an override are relative to the root.
string(REGEX REPLACE "^/" "" packaged_bindir "${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
set(static_overrides "")
set(dynamic_programs "")
foreach(program IN LISTS TRIANGLE_PACKAGE_PROGRAMS)
  get_target_property(link_options ${program} LINK_OPTIONS)
  if("-static" IN_LIST link_options)
    string(APPEND static_overrides
      "# Static on purpose: linked with no C library at all, it makes its system calls itself.\n"
      "${CPACK_PACKAGE_NAME}: statically-linked-binary [${packaged_bindir}/${program}]\n")
  else()
    list(APPEND dynamic_programs ${program})
  endif()
endforeach()
if(static_overrides)
  file(CONFIGURE OUTPUT ${package_files}/lintian-overrides CONTENT "${static_overrides}" @ONLY)
  install(FILES ${package_files}/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME ${CPACK_PACKAGE_NAME})
endif()

# triangle_cross_depends(<variable> "<program>...")
#
# The Depends of a package built for another processor, whose programs link the C and
# C++ libraries of the cross toolchain, as every program linked by g++ does: the same
# libraries of the target, at least at the versions of the toolchain's <name>-<arch>-cross
# packages (where the package database knows them) that the programs were linked with.
# Nothing when no program is linked dynamically.
function(triangle_cross_depends variable programs)
  set(depends "")
  if(programs)
    foreach(library IN ITEMS libc6 libgcc-s1 libstdc++6)
      execute_process(
        COMMAND dpkg-query -W -f=\${Version} ${library}-${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}-cross
        OUTPUT_VARIABLE version ERROR_QUIET RESULT_VARIABLE status)
      string(REGEX REPLACE "-[^-]*$" "" version "${version}")  # the upstream version
      if(status EQUAL 0 AND version)
        list(APPEND depends "${library} (>= ${version})")
      else()
        list(APPEND depends ${library})
      endif()
    endforeach()
  endif()
  string(JOIN ", " depends ${depends})
  set(${variable} "${depends}" PARENT_SCOPE)
endfunction()

# Depends: dpkg-shlibdeps (from dpkg-dev) derives it from the libraries the programs
# link, as this machine's package database knows them; it cannot for another
# processor's programs, whose package names the Debian architecture that the toolchain
# file gives (cmake/LinuxCross.cmake).
if(CMAKE_CROSSCOMPILING AND DEFINED TRIANGLE_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TRIANGLE_DEBIAN_ARCHITECTURE})
  triangle_cross_depends(CPACK_DEBIAN_PACKAGE_DEPENDS "${dynamic_programs}")
else()
  find_program(TRIANGLE_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(TRIANGLE_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    message(STATUS "dpkg-shlibdeps not found: the Debian package will declare no Depends")
  endif()
endif()

include(CPack)
