# add_freestanding_program(name source... LIBRARIES library...)
#
# Builds `name` from its sources and every source of the listed libraries, compiled again
# for a static program without a C library: its own entry point, no exceptions, no
# run-time type information, one thread. The start-up then costs only what the program
# itself asks of the kernel.
function(add_freestanding_program name)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  set(sources ${ARG_UNPARSED_ARGUMENTS} ${PROJECT_SOURCE_DIR}/platform/freestanding_start.cpp
    ${PROJECT_SOURCE_DIR}/platform/arch/${TRIANGLE_ARCH}/process_entry.cpp)
  foreach(library IN LISTS ARG_LIBRARIES)
    get_target_property(directory ${library} SOURCE_DIR)
    get_target_property(library_sources ${library} SOURCES)
    foreach(source IN LISTS library_sources)
      list(APPEND sources ${directory}/${source})
    endforeach()
  endforeach()

  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # What the libraries give their users, such as the choice of the extended back end.
  foreach(library IN LISTS ARG_LIBRARIES)
    target_include_directories(${name} PRIVATE
      $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} PRIVATE
      $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_DEFINITIONS>)
  endforeach()
  target_compile_definitions(${name} PRIVATE PLATFORM_SINGLE_THREADED SOFTFLOAT_SINGLE_THREADED)
  target_compile_options(${name} PRIVATE
    -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables
    -fno-stack-protector -ffunction-sections -fdata-sections)
  # The memory routines must not be compiled into calls of themselves.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/platform/freestanding_start.cpp
    TARGET_DIRECTORY ${name}
    PROPERTIES COMPILE_OPTIONS "-ffreestanding;-fno-tree-loop-distribute-patterns")
  target_link_options(${name} PRIVATE -static -nostdlib -Wl,--gc-sections -Wl,--build-id=none)
  target_link_libraries(${name} PRIVATE gcc)
endfunction()
