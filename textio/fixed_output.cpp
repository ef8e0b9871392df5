// Writing a real's text and the line end to a channel.
#include "textio/fixed_output.h"

#include "runtime/io_status.h"

namespace textio {

namespace {

constexpr std::int32_t SPACE_PIECE = 64;

struct SpacePiece {
  std::uint8_t bytes[SPACE_PIECE];
};

constexpr SpacePiece make_space_piece() {
  SpacePiece piece{};
  for (std::uint8_t& byte : piece.bytes) byte = ' ';
  return piece;
}

constexpr SpacePiece SPACES = make_space_piece();
// Serves both styles: the whole array is CR LF, and LF alone starts at its second byte.
constexpr std::uint8_t CR_LF[] = {0x0D, 0x0A};

}  // namespace

TextChannel& write_spaces(TextChannel& channel, std::int32_t count) {
  if (count <= 0) return channel;
  // Strictly greater, so the last piece is never empty: 64 goes out as one write, 130 as 64, 64
  // and 2.
  while (count > SPACE_PIECE) {
    write_bytes(channel, SPACES.bytes, SPACE_PIECE);
    if (runtime::io_status() != 0) return channel;
    count -= SPACE_PIECE;
  }
  return write_bytes(channel, SPACES.bytes, static_cast<std::uint32_t>(count));
}

TextChannel& write_padded(TextChannel& channel, const RealText& text, std::int32_t width) {
  const auto length = static_cast<std::int32_t>(text.length);
  // Compared first: width - length would overflow for a width near the bottom of its range.
  if (width > length) write_spaces(channel, width - length);
  return write_bytes(channel, reinterpret_cast<const std::uint8_t*>(text.chars), text.length);
}

TextChannel& write_fixed(TextChannel& channel, runtime::Extended value, std::int32_t width,
                         std::int32_t decimals) {
  // The width is used twice: for 300, format_real fills the text to its cap of 255 and
  // write_padded adds the other 45 spaces.
  return write_padded(channel, format_real(value, width, decimals), width);
}

TextChannel& write_line_end(TextChannel& channel) {
  if (channel.style == LineBreakStyle::crlf) {
    write_bytes(channel, CR_LF, 2);
  } else {
    write_bytes(channel, CR_LF + 1, 1);
  }
  // The flush brings a line out at once on a character device, while a disk file keeps it
  // buffered.
  flush_channel(channel);
  return channel;
}

}  // namespace textio
