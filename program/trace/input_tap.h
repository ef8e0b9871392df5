#pragma once
// Watches the bytes that a reading channel hands out: the line they lie on and the text of
// a stretch of them. The channel's refill action is wrapped, so that the bytes of a buffer
// are looked at before the next refill replaces them; what the channel reads, and when,
// stays as it was.
#include <cstdint>

#include "textio/text_channel.h"

namespace trace {

// A stretch of handed-out bytes: how many, the first HEAD_BYTES of them and the last two.
struct ByteStretch {
  static constexpr std::uint32_t HEAD_BYTES = 96;
  std::uint64_t count;
  std::uint8_t head[HEAD_BYTES];
  std::uint8_t before_last, last;
};

// Installs the tap on `channel`, just opened for reading; one channel at a time.
void tap_channel(textio::TextChannel& channel);

// Takes in every byte handed out so far. Called where no byte is unread-pending, between
// two calls of the channel's readers.
void catch_up();

// The line of the next byte: 1 + the LFs handed out before it.
std::uint32_t current_line();

// Starts a new stretch at the next byte; the bytes taken in from here on go into it.
void begin_stretch();
const ByteStretch& stretch();

}  // namespace trace
