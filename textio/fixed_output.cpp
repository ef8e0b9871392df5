// Placeholder until the decimal conversion lands: only non-negative values below 10^9.
#include "textio/fixed_output.h"

namespace textio {

RealText format_real(long double value, std::int32_t width, std::int32_t decimals) {
  RealText text{};
  long long cents = static_cast<long long>(value * 100.0L + 0.5L);
  char body[32];
  int n = 0;
  for (int i = 0; i < decimals; ++i) {
    body[n++] = static_cast<char>('0' + cents % 10);
    cents /= 10;
  }
  body[n++] = '.';
  do {
    body[n++] = static_cast<char>('0' + cents % 10);
    cents /= 10;
  } while (cents != 0);
  for (int i = n; i < width; ++i) text.chars[text.length++] = ' ';
  while (n > 0) text.chars[text.length++] = body[--n];
  return text;
}

TextChannel& write_spaces(TextChannel& channel, std::int32_t) { return channel; }

TextChannel& write_padded(TextChannel& channel, const RealText& text, std::int32_t) {
  return write_bytes(channel, reinterpret_cast<const std::uint8_t*>(text.chars), text.length);
}

TextChannel& write_fixed(TextChannel& channel, long double value, std::int32_t width,
                         std::int32_t decimals) {
  return write_padded(channel, format_real(value, width, decimals), width);
}

TextChannel& write_line_end(TextChannel& channel) {
  static constexpr std::uint8_t CRLF[] = {'\r', '\n'};
  write_bytes(channel, CRLF, 2);
  flush_channel(channel);
  return channel;
}

}  // namespace textio
