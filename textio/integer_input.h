#pragma once
// Signed 32-bit integers read as text from a channel, one token at a time, and the
// discarding of the rest of a line. Bytes are taken as they are: no character set.
#include <cstdint>

#include "textio/text_channel.h"

namespace textio {

constexpr std::uint32_t MAX_TOKEN_LENGTH = 32;

// Every byte from 0x00 to 0x20 is a blank; every byte from 0x21 up is a token byte.
constexpr bool is_blank(int byte) { return byte <= 0x20; }

// Consumes blanks, line ends included. True when it met end of input; false when the
// next byte is a token byte, left unread.
bool skip_blanks(TextChannel& channel);

// Skips blanks, collects one token of at most MAX_TOKEN_LENGTH bytes and converts it.
// 0 when end of input comes before any token byte. An invalid token records
// INVALID_NUMBER (106) and gives a value no caller uses. The blank that ended the token
// stays unread; token bytes beyond the cap stay in the channel.
std::int32_t read_integer(TextChannel& channel);

struct ParsedInteger {
  std::int32_t value;
  bool valid;
};

// Converts zero-terminated text: optional leading spaces, one optional sign, then decimal
// digits (leading zeros allowed, no octal) in -2147483648 to 2147483647, or hexadecimal
// after "$", "x", "X", "0x" or "0X" with up to eight significant digits, taken as a 32-bit
// two's complement pattern and negated modulo 2^32 after '-'.
ParsedInteger parse_integer(const char* text);

// Consumes bytes through the next line end (LF, or CR LF) or up to end of input.
// A lone CR is no line end.
void skip_to_next_line(TextChannel& channel);

}  // namespace textio
