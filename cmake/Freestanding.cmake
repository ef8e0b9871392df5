# add_freestanding_program(name source... LIBRARIES library...)
#
# Builds `name` from its sources and every source of the listed libraries, compiled again
# for a static program without a C library: its own entry point, no exceptions, no
# run-time type information, one thread. The start-up then costs only what the program
# itself asks of the kernel. On Windows it imports only the system's own libraries, and
# the image loads at its preferred base with no relocations, so that a code location is
# the same address in every run. Whether the program carries unwind tables is the
# platform's choice (record_freestanding_start): only a fault path that walks the stack by
# them needs them.
function(add_freestanding_program name)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  set(memory_routines ${PROJECT_SOURCE_DIR}/platform/memory_routines.cpp)
  get_property(start GLOBAL PROPERTY TRIANGLE_FREESTANDING_START)
  get_property(compile_options GLOBAL PROPERTY TRIANGLE_FREESTANDING_COMPILE_OPTIONS)
  get_property(link_options GLOBAL PROPERTY TRIANGLE_FREESTANDING_LINK_OPTIONS)
  get_property(link_libraries GLOBAL PROPERTY TRIANGLE_FREESTANDING_LIBRARIES)
  if(NOT start)
    message(FATAL_ERROR "the platform layer of ${TRIANGLE_OS} on ${TRIANGLE_ARCH} has no entry point for a program without a C library")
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
    -fno-exceptions -fno-rtti -fno-stack-protector -ffunction-sections -fdata-sections
    ${compile_options})
  # The memory routines must not be compiled into calls of themselves.
  set_source_files_properties(${memory_routines}
    TARGET_DIRECTORY ${name}
    PROPERTIES COMPILE_OPTIONS "-ffreestanding;-fno-tree-loop-distribute-patterns")
  target_link_options(${name} PRIVATE ${link_options})
  target_link_libraries(${name} PRIVATE ${link_libraries})
endfunction()
