/*
 * Tests the reading of integers from text at two levels: through a channel on the in-memory OS,
 * and on a bare token. The channel tests cover which bytes form a token, what is left unread, and
 * how reading and skipping work together over six lines; the token tests cover syntax and range. A
 * failed read shows in the run's shared I/O status, not in the returned value, so the six-value
 * reader checks that status after each line.
 */
#include "textio/integer_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/io_status.h"
#include "runtime/run_state.h"
#include "tests/support/fake_os.h"

namespace {

using test_support::FakeOs;

constexpr int STOPPED_AT_NONE = 0;

struct Reading {
  std::vector<std::int32_t> values;  // the values read before the run stopped
  int stopped_at;                    // 1-based statement that failed, or STOPPED_AT_NONE
  std::uint32_t number;              // io_status at the stop
};

// Reads six values as the program does: read_integer, skip_to_next_line, then the check.
Reading read_six_values(const std::string& input) {
  FakeOs os;
  os.files["input.txt"].bytes = test_support::as_bytes(input);
  // Clears the status an earlier case may have left; a failure still pending would stop this run
  // at its first statement.
  runtime::reset_run_state();
  textio::TextChannel channel{};
  textio::bind_channel(channel, "input.txt", 9);
  textio::open_for_reading(channel);
  Reading reading{{}, STOPPED_AT_NONE, 0};
  for (int statement = 1; statement <= 6; ++statement) {
    const std::int32_t value = textio::read_integer(channel);
    textio::skip_to_next_line(channel);
    // Checked after both calls, so a failure in either counts against this statement, and the
    // value of a failed read is dropped. On a stop, values therefore holds stopped_at - 1 entries:
    // "1", "2", "abc" give {1, 2} and 3.
    if (runtime::io_status() != 0) {
      reading.stopped_at = statement;
      reading.number = runtime::io_status();
      break;
    }
    reading.values.push_back(value);
  }
  return reading;
}

struct InputCase {
  const char* name;
  std::string input;
  std::vector<std::int32_t> values;
  int stopped_at;
};

// Fills 30 of the 32 bytes a token may have, leaving room for two more digits.
const std::string THIRTY_ZEROS(30, '0');

// Reading past the end gives 0 without a failure, hence the trailing zeros in many rows. Blanks
// and line ends before a token are skipped, but the rest of its line is discarded, so "7 8 9"
// yields only 7. A carriage return alone ends a token but not a line: "1\r2\r3" is one line. The
// byte 0x1A ends the input for good, even with more lines behind it.
const InputCase INPUT_CASES[] = {
    {"crlf lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", {1, 2, 3, 4, 5, 6}, STOPPED_AT_NONE},
    {"lf lines, none after the last", "1\n2\n3\n4\n5\n6", {1, 2, 3, 4, 5, 6}, STOPPED_AT_NONE},
    {"empty file", "", {0, 0, 0, 0, 0, 0}, STOPPED_AT_NONE},
    {"missing values", "1\r\n2\r\n3\r\n", {1, 2, 3, 0, 0, 0}, STOPPED_AT_NONE},
    {"blank lines and leading blanks", "\r\n\r\n  7 8 9\r\n\t-3\r\n$10\r\n0x1f\r\n12",
     {7, -3, 16, 31, 12, 0}, STOPPED_AT_NONE},
    {"one line", "1 2 3 4 5 6", {1, 0, 0, 0, 0, 0}, STOPPED_AT_NONE},
    {"lone carriage returns", "1\r2\r3\r4\r5\r6\r", {1, 0, 0, 0, 0, 0}, STOPPED_AT_NONE},
    {"carriage return before crlf", "1\r\r\n2\r\n", {1, 2, 0, 0, 0, 0}, STOPPED_AT_NONE},
    {"carriage return that begins a line", "1\n\r2\n3", {1, 2, 3, 0, 0, 0}, STOPPED_AT_NONE},
    {"end-of-file mark between lines", "1\r\n2\r\n\x1A" "3\r\n4\r\n", {1, 2, 0, 0, 0, 0},
     STOPPED_AT_NONE},
    {"end-of-file mark ends a token", "1\r\n2\r\n3\x1A\r\n4\r\n", {1, 2, 3, 0, 0, 0},
     STOPPED_AT_NONE},
    {"control bytes and NUL are blanks", std::string("\0\x01\x1F 5", 5) + "\n6", {5, 6, 0, 0, 0, 0},
     STOPPED_AT_NONE},
    {"letters at the third value", "1\r\n2\r\nabc\r\n4\r\n", {1, 2}, 3},
    {"text after a blank is discarded", "12 abc\r\n", {12, 0, 0, 0, 0, 0}, STOPPED_AT_NONE},
    {"only 32 token bytes count", THIRTY_ZEROS + "123\r\n7", {12, 7, 0, 0, 0, 0}, STOPPED_AT_NONE},
    {"byte-order mark is part of the token", "\xEF\xBB\xBF" "1\r\n", {}, 1},
    {"byte 0x7F is a token byte", "\x7F" "1\r\n", {}, 1},
    {"hexadecimal forms", "$ff\n x1F\n0X1f\n-$10\n-0x10\n+0x1F", {255, 31, 31, -16, -16, 31},
     STOPPED_AT_NONE},
    {"hexadecimal wraps to 32 bits", "$FFFFFFFF\n$80000000\n-$FFFFFFFF\n$100000000\n",
     {-1, -2147483647 - 1, 1}, 4},
    {"malformed value's line is still discarded", "12abc 99\n5\n", {}, 1},
};

TEST(ReadSixValues, MatchesTable) {
  for (const InputCase& c : INPUT_CASES) {
    SCOPED_TRACE(c.name);
    const Reading reading = read_six_values(c.input);
    EXPECT_EQ(reading.values, c.values);
    EXPECT_EQ(reading.stopped_at, c.stopped_at);
    if (c.stopped_at != STOPPED_AT_NONE) {
      EXPECT_EQ(reading.number, textio::INVALID_NUMBER);
    }
  }
}

// skip_to_next_line depends on this: had read_integer consumed the line end, the skip would go on
// to discard the whole following line.
TEST(ReadInteger, LeavesTheBlankThatEndedTheTokenUnread) {
  FakeOs os;
  os.files["f"].bytes = test_support::as_bytes("42\n");
  textio::TextChannel channel{};
  textio::bind_channel(channel, "f", 1);
  textio::open_for_reading(channel);
  EXPECT_EQ(textio::read_integer(channel), 42);
  EXPECT_EQ(textio::read_char(channel), '\n');
}

// The first token stops at 32 bytes, thirty zeros and "12"; the next read starts at the 3. In the
// six-value loop the skip discards such a remainder instead.
TEST(ReadInteger, LeavesTokenBytesBeyondTheCapInTheChannel) {
  FakeOs os;
  os.files["f"].bytes = test_support::as_bytes(THIRTY_ZEROS + "12345");
  textio::TextChannel channel{};
  textio::bind_channel(channel, "f", 1);
  textio::open_for_reading(channel);
  EXPECT_EQ(textio::read_integer(channel), 12);
  EXPECT_EQ(textio::read_integer(channel), 345);
}

struct ParseCase {
  const char* text;
  bool valid;
  std::int32_t value;
};

// Decimal text must fit a signed 32-bit integer, so 2147483648 fails while -2147483648 passes.
// Hexadecimal text may use all 32 bits and wraps: $80000000 is the minimum, and negating it gives
// the minimum again. Leading zeros never count towards the limit. The minimum is written
// -2147483647 - 1 because 2147483648 does not fit an int literal.
constexpr ParseCase PARSE_CASES[] = {
    {"0", true, 0},
    {"-0", true, 0},
    {"+0", true, 0},
    {"00", true, 0},
    {"012", true, 12},
    {"  12", true, 12},
    {"2147483647", true, 2147483647},
    {"2147483648", false, 0},
    {"-2147483648", true, -2147483647 - 1},
    {"-2147483649", false, 0},
    {"0000000000000000002147483647", true, 2147483647},
    {"4294967296", false, 0},
    {"21474836470", false, 0},
    {"12abc", false, 0},
    {"12,5", false, 0},
    {"1.5", false, 0},
    {"1e3", false, 0},
    {"+-5", false, 0},
    {"--5", false, 0},
    {"- 5", false, 0},
    {"-", false, 0},
    {"+", false, 0},
    {"", false, 0},
    {"$", false, 0},
    {"x", false, 0},
    {"0x", false, 0},
    {"-$", false, 0},
    {"$7FFFFFFF", true, 2147483647},
    {"$80000000", true, -2147483647 - 1},
    {"-$80000000", true, -2147483647 - 1},
    {"$000000000FFFFFFFF", true, -1},
    {"$100000000", false, 0},
    {"$fG", false, 0},
    {"0x0x1", false, 0},
    {"0$1", false, 0},
};

TEST(ParseInteger, MatchesTable) {
  for (const ParseCase& c : PARSE_CASES) {
    SCOPED_TRACE(c.text);
    const textio::ParsedInteger parsed = textio::parse_integer(c.text);
    EXPECT_EQ(parsed.valid, c.valid);
    // The value is compared only for valid text; the 0 in the other rows is a filler.
    if (c.valid) {
      EXPECT_EQ(parsed.value, c.value);
    }
  }
}

}  // namespace
