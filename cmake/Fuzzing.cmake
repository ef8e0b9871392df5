# TRIANGLE_FUZZ=ON builds the libFuzzer targets of fuzz/ with clang: every library is
# instrumented for coverage and built with AddressSanitizer and UndefinedBehaviorSanitizer,
# so that a finding stops the fuzzer on the input that caused it.
option(TRIANGLE_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(TRIANGLE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TRIANGLE_FUZZ needs clang++, which brings libFuzzer")
  endif()
  add_compile_options(
    "$<$<COMPILE_LANGUAGE:CXX>:-fsanitize=fuzzer-no-link,address,undefined;-fno-sanitize-recover=all;-fno-omit-frame-pointer>")
  add_link_options(-fsanitize=address,undefined)
endif()
