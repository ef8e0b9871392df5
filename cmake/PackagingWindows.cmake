# The zip of the Windows build: `cpack -G ZIP` in the build folder. It holds what
# `cmake --install` puts under the prefix, side by side in one folder: the program and the
# trace program, the manual of each as plain text, the README and the licence.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME triangle_area)
set(CPACK_PACKAGE_VENDOR "The triangle_area developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "area of a triangle by Heron's formula in extended arithmetic")
# triangle_area-<version>-win32.zip or -win64.zip, by the programs' kind.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()
set(CPACK_STRIP_FILES ON)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)

include(CPack)
