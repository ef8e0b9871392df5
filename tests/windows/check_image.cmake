# cmake -DOBJDUMP=<objdump> -DIMAGE=<exe> -DFORMAT=<pei-i386|pei-x86-64> -P check_image.cmake
#
# The shipped program is a console image of the build's format (PE32 for the 80386, or
# PE32+ for x86-64) that imports only the system's own libraries and loads at 0x00400000:
# not movable, and with no relocations to move it by.
execute_process(COMMAND ${OBJDUMP} -p -h ${IMAGE}
                RESULT_VARIABLE status OUTPUT_VARIABLE headers ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p -h ${IMAGE} (status ${status}):\n${errors}")
endif()

set(failures "")
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
string(REPLACE "DLL Name: " "" imports "${imports}")
list(SORT imports)
if(NOT imports STREQUAL "ADVAPI32.dll;KERNEL32.dll;USER32.dll")
  string(APPEND failures "imports ${imports}, not only ADVAPI32, KERNEL32 and USER32\n")
endif()
if(NOT headers MATCHES "file format ${FORMAT}\n")
  string(APPEND failures "not an image of the format ${FORMAT}\n")
endif()
if(NOT headers MATCHES "\nSubsystem[ \t]+00000003")
  string(APPEND failures "not a console program\n")
endif()
if(NOT headers MATCHES "\nImageBase[ \t]+(00000000)?00400000\n")
  string(APPEND failures "the preferred base is not 0x00400000\n")
endif()
string(REGEX MATCH "\nDllCharacteristics[ \t]+([0-9a-fA-F]+)" characteristics "${headers}")
math(EXPR movable "0x${CMAKE_MATCH_1} & 0x40")  # IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE
if(NOT movable EQUAL 0)
  string(APPEND failures "the image may be moved (DllCharacteristics 0x${CMAKE_MATCH_1})\n")
endif()
if(headers MATCHES " \\.reloc ")
  string(APPEND failures "the image has a relocation section\n")
endif()

if(failures)
  message(FATAL_ERROR "${IMAGE}:\n${failures}")
endif()
