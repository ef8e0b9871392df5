# add_freestanding_program(name source... LIBRARIES library...)
#
# Builds `name` from its sources and every source of the listed libraries, compiled again
# for a static program without a C library: its own entry point, no exceptions, no
# run-time type information, one thread. The start-up then costs only what the program
# itself asks of the kernel. On Windows it imports only the system's own libraries, and
# the image loads at its preferred base with no relocations, so that a code location is
# the same address in every run.
function(add_freestanding_program name)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  set(memory_routines ${PROJECT_SOURCE_DIR}/platform/memory_routines.cpp)
  if(TRIANGLE_OS STREQUAL "windows")
    set(start ${PROJECT_SOURCE_DIR}/platform/windows_start.cpp)
  else()
    set(start ${PROJECT_SOURCE_DIR}/platform/freestanding_start.cpp
      ${PROJECT_SOURCE_DIR}/platform/arch/${TRIANGLE_ARCH}/process_entry.cpp)
  endif()
  set(sources ${ARG_UNPARSED_ARGUMENTS} ${start} ${memory_routines})
  get_layer_sources(library_sources ${ARG_LIBRARIES})
  list(APPEND sources ${library_sources})

  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # What each library is compiled with, its own settings as well as those it gives its
  # users, such as the choice of the extended back end.
  foreach(library IN LISTS ARG_LIBRARIES)
    target_include_directories(${name} PRIVATE
      $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} PRIVATE
      $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
  endforeach()
  target_compile_definitions(${name} PRIVATE PLATFORM_SINGLE_THREADED SOFTFLOAT_SINGLE_THREADED)
  target_compile_options(${name} PRIVATE
    -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables
    -fno-stack-protector -ffunction-sections -fdata-sections)
  # The memory routines must not be compiled into calls of themselves.
  set_source_files_properties(${memory_routines}
    TARGET_DIRECTORY ${name}
    PROPERTIES COMPILE_OPTIONS "-ffreestanding;-fno-tree-loop-distribute-patterns")
  if(TRIANGLE_OS STREQUAL "windows")
    # The entry point is the __stdcall start(); the image is not movable and has no
    # relocation section.
    target_link_options(${name} PRIVATE -nostdlib -nostartfiles -Wl,-e,_start@0
      -Wl,--disable-dynamicbase -Wl,--disable-reloc-section -Wl,--gc-sections)
    target_link_libraries(${name} PRIVATE kernel32 user32 advapi32 gcc)
  else()
    target_link_options(${name} PRIVATE -static -nostdlib -Wl,--gc-sections -Wl,--build-id=none)
    target_link_libraries(${name} PRIVATE gcc)
  endif()
endfunction()
