#pragma once
// A writing channel whose bytes stay in memory: the text that a run writes, through the
// same buffer and line end, without creating or changing a file.
#include <cstdint>

#include "textio/text_channel.h"

namespace trace {

struct KeptBytes {
  static constexpr std::uint32_t CAPACITY = 256;  // the longest line of a run is 14 bytes
  std::uint32_t count;
  std::uint8_t bytes[CAPACITY];
};

// Makes the next open of the bound `channel` keep what it writes, as a disk file keeps
// it: written out when the buffer fills and at the close, not at a line end.
void keep_in_memory(textio::TextChannel& channel);

const KeptBytes& kept_bytes();

}  // namespace trace
