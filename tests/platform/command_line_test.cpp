// The Windows command line split into arguments, and an argument put into UTF-8 for a
// message: pure code, tested on every host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/command_line.h"

namespace {

std::vector<std::u16string> split(const std::u16string& line) {
  std::vector<std::u16string> arguments;
  const char16_t* cursor = platform::skip_program_name(line.c_str());
  char16_t buffer[64];
  std::uint32_t length = 0;
  while (platform::split_next_argument(&cursor, buffer, sizeof buffer / sizeof buffer[0], &length)) {
    arguments.emplace_back(buffer, length);
    EXPECT_EQ(buffer[length], u'\0');
  }
  return arguments;
}

struct SplitCase {
  const char16_t* line;
  std::vector<std::u16string> arguments;  // after the program's name
};

const SplitCase SPLIT_CASES[] = {
    {u"prog", {}},
    {u"prog   \t ", {}},
    {u"prog --dirs a b", {u"--dirs", u"a", u"b"}},
    {u"\"C:\\Program Files\\t.exe\" a", {u"a"}},  // the name takes no backslash rules
    {u"C:\\t\\prog.exe\ta\t\tb", {u"a", u"b"}},
    {u"\"pro\"g x", {u"x"}},  // quotes in the name open and close, and are dropped
    {u"\"pro\"g\" x", {}},    // and a blank inside them belongs to the name
    {u"p \"a b\" c", {u"a b", u"c"}},
    {u"p a\"b c\"d e", {u"ab cd", u"e"}},
    {u"p \"\"", {u""}},
    {u"p \"\" x", {u"", u"x"}},
    {u"p a\\b", {u"a\\b"}},                  // backslashes not before a quote are literal
    {u"p a\\\\b\\", {u"a\\\\b\\"}},
    {u"p a\\\"b", {u"a\"b"}},                // 2n + 1 backslashes: n and a literal quote
    {u"p a\\\\\\\"b", {u"a\\\"b"}},
    {u"p \"a\\\\\" b", {u"a\\", u"b"}},      // 2n backslashes: n, and the quote closes
    {u"p \"a\\\\\\\\\"", {u"a\\\\"}},
    {u"p \"a\"\"b\" c", {u"a\"b", u"c"}},    // "" inside quotes: one quote, still inside
    {u"p \"a\"\"\" b\"", {u"a\"", u"b"}},  // the third quote closes
    {u"p \"a b", {u"a b"}},                  // an open quote ends with the line
    {u"p d\\ \"e f\\\\\"", {u"d\\", u"e f\\"}},
    {u"p \x00e9t\x00e9 \xd83d\xde00", {u"\x00e9t\x00e9", u"\xd83d\xde00"}},
};

TEST(CommandLine, SplitsAsTheCRunTimeDoes) {
  for (const SplitCase& c : SPLIT_CASES) {
    SCOPED_TRACE(std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line)));
    EXPECT_EQ(split(c.line), c.arguments);
  }
}

TEST(CommandLine, ArgumentLongerThanTheBufferIsCutAndStillEnds) {
  const std::u16string line = u"p " + std::u16string(100, u'a') + u" b";
  const std::vector<std::u16string> arguments = split(line);
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(arguments[0], std::u16string(63, u'a'));
  EXPECT_EQ(arguments[1], u"b");
}

TEST(CommandLine, EncodesUtf8WithUnpairedSurrogatesReplaced) {
  struct Case {
    std::u16string text;
    std::string utf8;
  };
  const Case cases[] = {
      {u"abc", "abc"},
      {u"\x00e9", "\xc3\xa9"},
      {u"\x20ac", "\xe2\x82\xac"},
      {u"\xd83d\xde00", "\xf0\x9f\x98\x80"},
      {u"a\xd800" "b", "a\xef\xbf\xbd" "b"},
      {u"\xdc00\xd800", "\xef\xbf\xbd\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    std::uint8_t out[32];
    const std::uint32_t length =
        platform::encode_utf8(c.text.data(), static_cast<std::uint32_t>(c.text.size()), out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), length), c.utf8);
  }
}

}  // namespace
