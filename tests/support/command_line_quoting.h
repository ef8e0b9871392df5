#pragma once
// A word of a Windows command line, in quotes, as a program's split of its command line
// gives it back: each quote in it and the backslashes before a quote, the closing one
// included, escaped.
#include <cstddef>
#include <string>

namespace test_support {

inline std::string quoted_argument(const std::string& word) {
  std::string text = "\"";
  std::size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    text += c;
  }
  text.append(2 * backslashes, '\\');
  return text + '"';
}

}  // namespace test_support
