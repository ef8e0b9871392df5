# The Debian package: `cpack -G DEB` in the build folder. It holds what `cmake --install`
# puts under the prefix, with /usr as the prefix.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME triangle-area)  # Debian names allow no underscore
set(CPACK_PACKAGE_VENDOR "triangle_area developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "area of a triangle by Heron's formula in extended arithmetic")
# Kept to lines under 80 columns, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION [[
triangle_area reads six integers from input.txt in the current directory,
forms three side lengths from their differences and writes the area of the
triangle to output.txt, rounded to two decimals. The arithmetic is done in
the 80-bit extended format, so the result is the same on every machine.
Any failure ends the run with one numbered message on standard output and
the number as the exit status.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(TRIANGLE_PACKAGE_MAINTAINER "triangle_area developers <triangle-area@example.org>"
    CACHE STRING "Maintainer field of the Debian package: \"Name <address>\"")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TRIANGLE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# dpkg-shlibdeps (from dpkg-dev) derives Depends from the libraries the program links,
# as this machine's package database knows them: not for another processor's program.
if(CMAKE_CROSSCOMPILING AND TRIANGLE_ARCH STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
else()
  find_program(TRIANGLE_DPKG_SHLIBDEPS dpkg-shlibdeps)
endif()
if(TRIANGLE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps not found: the Debian package will declare no Depends")
endif()

include(CPack)
