#pragma once
// Reals written as text: right-aligned in a field, with a fixed number of decimals, by a
// decimal conversion in 80-bit extended arithmetic followed by a second rounding on the
// digit string. The text comes out byte for byte the same on every machine.
#include <cstdint>

#include "textio/text_channel.h"

namespace textio {

constexpr std::int32_t MAX_FIELD_WIDTH = 255;
constexpr std::int32_t MAX_DECIMALS = 216;
constexpr std::uint32_t MAX_REAL_TEXT_LENGTH = 255;

struct RealText {
  std::uint32_t length;
  char chars[MAX_REAL_TEXT_LENGTH];
};

// The whole text of `value`: spaces to fill `width` (capped at 255), then the body in
// fixed form, or in exponent form for decimals < 0 or magnitudes from 2^120 up, or one of
// the words "Nan", "+Inf", "-Inf". A body longer than the width is kept whole.
RealText format_real(long double value, std::int32_t width, std::int32_t decimals);

// Writes the text of `value` right-aligned in `width` characters.
TextChannel& write_fixed(TextChannel& channel, long double value, std::int32_t width,
                         std::int32_t decimals);
// Writes the channel's line end (CR LF in crlf style, LF in lf style), then flushes.
TextChannel& write_line_end(TextChannel& channel);
// Writes `count` spaces (none when count <= 0), stopping early on a pending failure.
TextChannel& write_spaces(TextChannel& channel, std::int32_t count);
// Writes spaces to fill `width`, then the text.
TextChannel& write_padded(TextChannel& channel, const RealText& text, std::int32_t width);

}  // namespace textio
