#pragma once
// Reals written as text: right-aligned in a field, with a fixed number of decimals, by a
// decimal conversion in 80-bit extended arithmetic followed by a second rounding on the
// digit string. The text comes out byte for byte the same on every machine.
#include <cstdint>

#include "runtime/extended.h"
#include "textio/text_channel.h"

namespace textio {

constexpr std::int32_t MAX_FIELD_WIDTH = 255;
constexpr std::int32_t MAX_DECIMALS = 216;
constexpr std::uint32_t MAX_REAL_TEXT_LENGTH = 255;

struct RealText {
  std::uint32_t length;
  char chars[MAX_REAL_TEXT_LENGTH];
};

// The whole text of `value`: spaces to fill `width` (capped at 255; a negative width
// counts as 0), then the body in fixed form, or in exponent form for decimals < 0 or
// magnitudes from 2^120 up, or one of the words "Nan", "+Inf", "-Inf" (an unnormal, which
// the unit refuses as an operand, is a NaN). Decimals are capped at 216. A body longer
// than the width is kept whole. Writes nothing.
RealText format_real(runtime::Extended value, std::int32_t width, std::int32_t decimals);

// Writes the text of `value` right-aligned in `width` characters; a width above 255 is
// filled with spaces ahead of the text.
TextChannel& write_fixed(TextChannel& channel, runtime::Extended value, std::int32_t width,
                         std::int32_t decimals);
// Writes the channel's line end (CR LF in crlf style, LF in lf style), then flushes, even
// when the write failed.
TextChannel& write_line_end(TextChannel& channel);
// Writes `count` spaces (none when count <= 0) in pieces of 64, and stops after a piece
// when an I/O failure is pending.
TextChannel& write_spaces(TextChannel& channel, std::int32_t count);
// Writes spaces to fill `width`, then the whole text, even when the spaces failed.
TextChannel& write_padded(TextChannel& channel, const RealText& text, std::int32_t width);

}  // namespace textio
