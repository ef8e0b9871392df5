/*
 * Reads signed 32-bit integers, decimal or hexadecimal, from a channel: blanks are skipped, a
 * token of bounded length is collected, and the token is then parsed. The blank that ends a token
 * is put back for whoever reads next. An unusable token gives 0 and leaves a failure in the run's
 * I/O status.
 */
#include "textio/integer_input.h"

#include "runtime/io_status.h"

namespace textio {

namespace {

// The largest accumulated values that still take one more digit without passing 32 bits.
constexpr std::uint32_t DECIMAL_THRESHOLD = 214748364;
constexpr std::uint32_t HEXADECIMAL_THRESHOLD = 0x0FFFFFFF;
constexpr std::uint32_t LARGEST_POSITIVE = 2147483647;
constexpr std::uint32_t LARGEST_NEGATIVE_MAGNITUDE = 2147483648u;

constexpr ParsedInteger INVALID{0, false};

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Two's complement without signed overflow.
std::int32_t to_signed(std::uint32_t bits) {
  // For 2147483648, ~bits is 2147483647, and negating it and taking one off gives -2147483648 with
  // each step in range.
  return bits <= LARGEST_POSITIVE ? static_cast<std::int32_t>(bits)
                                  : -static_cast<std::int32_t>(~bits) - 1;
}

ParsedInteger parse_decimal(const char* digits, bool negative) {
  std::uint32_t value = 0;
  // An empty string would pass as a valid 0, so parse_integer deals with that case before calling.
  for (; *digits != '\0'; ++digits) {
    if (*digits < '0' || *digits > '9') return INVALID;
    // The threshold only protects the 32 bits: 2147483649 still gets through the loop and is
    // turned away by the signed limit below.
    if (value > DECIMAL_THRESHOLD) return INVALID;
    value = value * 10 + static_cast<std::uint32_t>(*digits - '0');
  }
  if (value > (negative ? LARGEST_NEGATIVE_MAGNITUDE : LARGEST_POSITIVE)) return INVALID;
  return {to_signed(negative ? 0u - value : value), true};
}

ParsedInteger parse_hexadecimal(const char* digits, bool negative) {
  if (*digits == '\0') return INVALID;  // a prefix needs at least one digit
  std::uint32_t value = 0;
  for (; *digits != '\0'; ++digits) {
    const int digit = hex_digit_value(*digits);
    if (digit < 0) return INVALID;
    if (value > HEXADECIMAL_THRESHOLD) return INVALID;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  // There is no signed limit here, all 32 bits count: $FFFFFFFF gives -1 and -$FFFFFFFF gives 1.
  return {to_signed(negative ? 0u - value : value), true};
}

}  // namespace

bool skip_blanks(TextChannel& channel) {
  for (;;) {
    const int byte = read_char(channel);
    if (byte == END_OF_INPUT) return true;
    if (!is_blank(byte)) {
      unread_char(channel);
      return false;
    }
  }
}

std::int32_t read_integer(TextChannel& channel) {
  if (skip_blanks(channel)) return 0;
  char token[MAX_TOKEN_LENGTH + 1];
  std::uint32_t length = 0;
  // A longer token is cut here without reading on; its remaining bytes stay in the channel for the
  // next read.
  while (length < MAX_TOKEN_LENGTH) {
    const int byte = read_char(channel);
    if (byte == END_OF_INPUT) break;
    if (is_blank(byte)) {
      unread_char(channel);
      break;
    }
    token[length++] = static_cast<char>(byte);
  }
  token[length] = '\0';
  const ParsedInteger parsed = parse_integer(token);
  if (!parsed.valid) runtime::set_io_status(INVALID_NUMBER);
  return parsed.value;
}

ParsedInteger parse_integer(const char* text) {
  while (*text == ' ') ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;

  switch (*text) {
    case '$':
    case 'x':
    case 'X':
      return parse_hexadecimal(text + 1, negative);
    case '0':
      if (text[1] == 'x' || text[1] == 'X') return parse_hexadecimal(text + 2, negative);
      if (text[1] == '\0') return {0, true};
      return parse_decimal(text + 1, negative);
    case '\0':
      return INVALID;
    default:
      return parse_decimal(text, negative);
  }
}

void skip_to_next_line(TextChannel& channel) {
  for (;;) {
    int byte = read_char(channel);
    if (byte == '\n' || byte == END_OF_INPUT) return;
    if (byte != '\r') continue;
    byte = read_char(channel);
    if (byte == '\n' || byte == END_OF_INPUT) return;
    // The byte may be another CR, so it is looked at afresh: CR CR LF still ends at its LF, while
    // a lone CR ends nothing.
    unread_char(channel);
  }
}

}  // namespace textio
