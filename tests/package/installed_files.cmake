# The regular files that an install puts under its prefix, relative to it.
set(INSTALLED_FILES
    bin/triangle_area
    bin/triangle_area_trace
    share/man/man1/triangle_area.1
    share/man/man1/triangle_area_trace.1)
if(HAS_README)
  list(APPEND INSTALLED_FILES share/doc/triangle_area/README.md)
endif()
list(SORT INSTALLED_FILES)
