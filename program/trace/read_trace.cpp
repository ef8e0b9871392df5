#include "program/trace/read_trace.h"

#include <cstdio>

#include "program/trace/failure_report.h"
#include "program/trace/input_tap.h"
#include "program/trace/trace_lines.h"
#include "textio/integer_input.h"

namespace trace {

namespace {

// The most bytes of a rest of line that its trace line shows.
constexpr std::uint64_t REST_SHOWN = 32;
static_assert(textio::MAX_TOKEN_LENGTH + REST_SHOWN <= ByteStretch::HEAD_BYTES);

constexpr const char* READ_STEPS[] = {"read.1", "read.2", "read.3", "read.4", "read.5", "read.6"};

// What one read took from the input: its token, then the rest of its line and the line end.
struct ReadText {
  std::uint32_t line;
  bool at_end;
  std::uint32_t token_length;
  const ByteStretch* bytes;
};

std::uint32_t line_end_length(const ReadText& read) {
  const std::uint64_t after_token = read.bytes->count - read.token_length;
  if (after_token == 0 || read.bytes->last != '\n') return 0;  // the input ended first
  return after_token >= 2 && read.bytes->before_last == '\r' ? 2 : 1;
}

void print_token(std::int32_t index, const ReadText& read) {
  std::printf("read.%d.line: %u\n", index, read.line);
  if (read.at_end) {
    std::printf("read.%d.token: end of input\n", index);
    return;
  }
  char key[32];
  std::snprintf(key, sizeof key, "read.%d.token", index);
  print_quoted_line(key, read.bytes->head, read.token_length);
}

void print_rest(std::int32_t index, const ReadText& read) {
  const std::uint8_t* rest_bytes = read.bytes->head + read.token_length;
  const std::uint64_t rest = read.bytes->count - read.token_length - line_end_length(read);
  // A token at the length cap with a token byte after it lost that byte and the ones after.
  const bool cut =
      read.token_length == textio::MAX_TOKEN_LENGTH && rest > 0 && !textio::is_blank(rest_bytes[0]);
  std::printf("read.%d.cut: %s\n", index, cut ? "yes" : "no");
  std::printf("read.%d.rest: %llu ", index, static_cast<unsigned long long>(rest));
  print_quoted(rest_bytes, rest < REST_SHOWN ? rest : REST_SHOWN);
  std::putchar('\n');
}

// The token is converted again, by the same parse_integer, only to tell whether it was
// valid: the value of an invalid one is no value.
void print_value(std::int32_t index, const ReadText& read, std::int32_t value) {
  char text[textio::MAX_TOKEN_LENGTH + 1] = {};
  for (std::uint32_t i = 0; i < read.token_length; ++i) {
    text[i] = static_cast<char>(read.bytes->head[i]);
  }
  if (read.at_end || textio::parse_integer(text).valid) {
    std::printf("read.%d.value: %d\n", index, static_cast<int>(value));
  } else {
    std::printf("read.%d.value: invalid\n", index);
  }
}

}  // namespace

// The blanks ahead of the token are skipped first by the same skip_blanks that
// read_integer begins with, which then finds the token's first byte at once.
std::int32_t read_value_traced(textio::TextChannel& input_channel, std::int32_t index) {
  begin_step(READ_STEPS[index - 1]);
  ReadText read{};
  read.at_end = textio::skip_blanks(input_channel);
  catch_up();
  read.line = current_line();
  begin_stretch();
  const std::int32_t value = textio::read_integer(input_channel);
  catch_up();
  read.token_length = static_cast<std::uint32_t>(stretch().count);
  textio::skip_to_next_line(input_channel);
  catch_up();
  read.bytes = &stretch();
  print_token(index, read);
  print_rest(index, read);
  print_value(index, read, value);
  textio::check_io_status();
  return value;
}

}  // namespace trace
