# The regular files that an install puts under its prefix, relative to it. STATIC_PROGRAM:
# whether triangle_area is linked statically, which the package explains to lintian.
set(INSTALLED_FILES
    bin/triangle_area
    bin/triangle_area_trace
    share/doc/triangle-area/README.md
    share/doc/triangle-area/changelog.gz
    share/doc/triangle-area/many-directories.md
    share/doc/triangle-area/copyright
    share/doc/triangle-area/examples/triangle_area.sbatch
    share/man/man1/triangle_area.1.gz
    share/man/man1/triangle_area_trace.1.gz)
if(STATIC_PROGRAM)
  list(APPEND INSTALLED_FILES share/lintian/overrides/triangle-area)
endif()
list(SORT INSTALLED_FILES)
