# The builds of the project for other processors, made and tested from one build of this
# project instead of the project itself: the `architectures` workflow. Each Debian triplet
# of TRIANGLE_CROSS_BUILDS is a build of its own, configured with cmake/<triplet>.cmake in
# <this build>/<triplet>, of which only the targets below are built, one build after the
# other. CTest runs each build's tests of a group, under qemu-user, as one test
# <triplet>.<group>, labelled with the group and the triplet; each runs its build's
# `ctest`, where the tests of the group show one by one, with what they skip.
include(ExternalProject)

# The outputs of every build are compared with those of the x86-64 program.
set(TRIANGLE_REFERENCE_BINARY ${PROJECT_SOURCE_DIR}/build/default/program/triangle_area
    CACHE FILEPATH "triangle_area of the x86-64 build, whose outputs the cross builds must match")
if(NOT EXISTS "${TRIANGLE_REFERENCE_BINARY}")
  message(FATAL_ERROR
    "The cross builds compare their outputs with those of ${TRIANGLE_REFERENCE_BINARY}, "
    "which has not been built: run `cmake --workflow --preset test` first.")
endif()

# What each build makes: the programs and what the package holds besides, and the test
# executables of the groups below, which build what they run.
set(CROSS_TARGETS
  triangle_area triangle_area_trace manual_pages package_changelog
  os_linux_test signal_faults_test processor_faults_test backend_differential_test
  program_e2e_test arithmetic_fault_e2e_test hostile_environment_e2e_test
  reference_build_e2e_test)

# Each group as <name>=<pattern of its tests' names in the build's ctest>. The tests of
# the builds that no group names (strace's, which would follow qemu, those of the x87 unit,
# the benchmarks and the units of the text layer, which are the same code as on x86-64 and
# are tested there) are neither built nor run; nor is the end-of-file mark's run of sixty
# cuts of one input, the text layer's alone.
set(CROSS_TESTS_LEFT_OUT "EndOfFileMarkAnywhereCutsTheInput")
set(CROSS_TEST_GROUPS
  "platform=^(LinuxOs|ErrorNumbers|SignalFaults)\\."
  "faults=^ProcessorFaults"
  "end_to_end=^triangle_area\\.(Program|ArithmeticFault|HostileEnvironment|UnprivilegedUser)\\."
  "backend_trace=^BackendDifferential\\."
  "reference_build=^triangle_area\\.ReferenceBuild\\."
  "package=^package\\.deb_")

cmake_host_system_information(RESULT logical_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(TRIANGLE_CROSS_BUILD_JOBS ${logical_cores} CACHE STRING
  "Parallel jobs of each cross build; the builds run one after the other")

enable_testing()
foreach(triplet IN LISTS TRIANGLE_CROSS_BUILDS)
  set(toolchain ${PROJECT_SOURCE_DIR}/cmake/${triplet}.cmake)
  if(NOT EXISTS ${toolchain})
    message(FATAL_ERROR "no toolchain file cmake/${triplet}.cmake for the cross build ${triplet}")
  endif()
  set(build ${CMAKE_BINARY_DIR}/${triplet})
  # The package holds only what the build makes: its install does not build everything.
  ExternalProject_Add(${triplet}
    PREFIX ${CMAKE_BINARY_DIR}/steps/${triplet}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${build}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${toolchain}
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DTRIANGLE_REFERENCE_BINARY=${TRIANGLE_REFERENCE_BINARY}
      -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
    # The tests' own code unoptimized, which halves the build; the code under test as shipped.
    CMAKE_CACHE_ARGS -DTRIANGLE_TEST_COMPILE_OPTIONS:STRING=-O0;-g0
    BUILD_COMMAND
      ${CMAKE_COMMAND} --build ${build} --parallel ${TRIANGLE_CROSS_BUILD_JOBS}
                       --target ${CROSS_TARGETS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    # One build at a time, each on every core, its progress shown as it goes; the
    # configure steps, which use one core each, run beside them.
    USES_TERMINAL_BUILD ON)
  foreach(group IN LISTS CROSS_TEST_GROUPS)
    string(FIND "${group}" "=" split)
    string(SUBSTRING "${group}" 0 ${split} name)
    math(EXPR split "${split} + 1")
    string(SUBSTRING "${group}" ${split} -1 pattern)
    add_test(NAME ${triplet}.${name}
      COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${build} --tests-regex ${pattern}
              --exclude-regex ${CROSS_TESTS_LEFT_OUT} --output-on-failure --no-tests=error)
    set_tests_properties(${triplet}.${name} PROPERTIES LABELS "${name};${triplet}")
  endforeach()
endforeach()
