/*
 * Swaps a channel's open action so that its later transfers land in one static store, which each
 * open empties.
 */
#include "program/trace/memory_channel.h"

namespace trace {

namespace {

KeptBytes kept{};

platform::OsError keep_buffer(textio::TextChannel& channel) {
  // Bytes past CAPACITY are dropped without an error, and the position still returns to 0 so
  // writing can go on.
  for (std::uint32_t i = 0; i < channel.position && kept.count < KeptBytes::CAPACITY; ++i) {
    kept.bytes[kept.count++] = channel.buffer[i];
  }
  channel.position = 0;
  return 0;
}

platform::OsError end_keeping(textio::TextChannel& channel) {
  channel.mode = textio::ChannelMode::closed;
  return 0;
}

platform::OsError open_in_memory(textio::TextChannel& channel) {
  channel.position = 0;
  channel.end = 0;
  channel.transfer_action = keep_buffer;
  // With no flush action, bytes wait for a transfer.
  channel.flush_action = nullptr;
  channel.close_action = end_keeping;
  kept = KeptBytes{};
  return 0;
}

}  // namespace

void keep_in_memory(textio::TextChannel& channel) { channel.open_action = open_in_memory; }

const KeptBytes& kept_bytes() { return kept; }

}  // namespace trace
