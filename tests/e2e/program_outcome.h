#pragma once
// What a run of the real program may leave behind, shared by the end-to-end tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <regex>
#include <string>

namespace e2e {

// Each value on its own line, ended by CR LF.
inline std::string lines(std::initializer_list<const char*> values) {
  std::string text;
  for (const char* value : values) text += std::string(value) + "\r\n";
  return text;
}

inline const std::string EXAMPLE_INPUT = lines({"0", "3", "0", "4", "0", "0"});
inline const std::string EXAMPLE_OUTPUT = "    6.00\r\n";

// The one line of a run-time error: 29 characters and CR LF, with `number` shown.
inline testing::AssertionResult is_error_line(const std::string& out, int number) {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "Runtime error %3d at ", number);
  static const std::regex shape("Runtime error [ 0-9]{3} at [0-9A-F]{8}\r\n");
  if (out.size() == 31 && out.compare(0, 21, prefix) == 0 && std::regex_match(out, shape)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "standard output was \"" << out << "\"";
}

// The code location an error line shows, as its eight hexadecimal digits.
inline std::string location_of(const std::string& error_line) { return error_line.substr(21, 8); }

}  // namespace e2e
