#include "program/trace/input_tap.h"

namespace trace {

namespace {

textio::TextChannel* tapped = nullptr;
textio::ChannelAction refill_action = nullptr;
// The buffer's bytes before this index have been taken in.
std::uint32_t seen = 0;
std::uint32_t line_ends = 0;
bool stretching = false;
ByteStretch current{};

void take(std::uint8_t byte) {
  if (byte == '\n') ++line_ends;
  if (!stretching) return;
  if (current.count < ByteStretch::HEAD_BYTES) current.head[current.count] = byte;
  current.before_last = current.last;
  current.last = byte;
  ++current.count;
}

void take_through(std::uint32_t position) {
  for (; seen < position; ++seen) take(tapped->buffer[seen]);
}

// The channel refills only once every byte of its buffer has been handed out.
platform::OsError refill_after_taking(textio::TextChannel& channel) {
  take_through(channel.position);
  const platform::OsError result = refill_action(channel);
  seen = 0;
  return result;
}

}  // namespace

void tap_channel(textio::TextChannel& channel) {
  tapped = &channel;
  refill_action = channel.transfer_action;
  channel.transfer_action = refill_after_taking;
  seen = channel.position;
}

void catch_up() { take_through(tapped->position); }

std::uint32_t current_line() { return line_ends + 1; }

void begin_stretch() {
  current = ByteStretch{};
  stretching = true;
}

const ByteStretch& stretch() { return current; }

}  // namespace trace
