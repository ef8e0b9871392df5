# The libraries of the project's folders, each with an explicit list of its sources that
# other builds of the same code read instead of a target's SOURCES property: the shipped
# program compiles them again with its own options. The list holds absolute paths and no
# generator expressions, and it is kept in the global property TRIANGLE_SOURCES_<name>.
#
# add_layer_library(name source...)
#   A static library of the current folder's sources.
# add_layer_sources(name source...)
#   More sources of the current folder for `name`, such as those of one processor.
# get_layer_sources(variable name...)
#   Every source of the listed libraries, in order.

function(add_layer_library name)
  add_library(${name} STATIC)
  add_layer_sources(${name} ${ARGN})
endfunction()

function(add_layer_sources name)
  set(sources ${ARGN})
  list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  target_sources(${name} PRIVATE ${sources})
  set_property(GLOBAL APPEND PROPERTY TRIANGLE_SOURCES_${name} ${sources})
endfunction()

function(get_layer_sources variable)
  set(sources "")
  foreach(name IN LISTS ARGN)
    get_property(layer GLOBAL PROPERTY TRIANGLE_SOURCES_${name})
    if(NOT layer)
      message(FATAL_ERROR "no sources recorded for ${name}: is it an add_layer_library?")
    endif()
    list(APPEND sources ${layer})
  endforeach()
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()
