/*
 * Moves bytes between callers and OS handles through one buffer held in each channel. The
 * channel's mode decides which operations are accepted, and an open installs the actions that
 * later refill, write out, flush and close it. Reads and writes work on the buffer and call the
 * transfer action only when it is exhausted or full. Actions return an error number, and the
 * functions that call them record it. A named channel must be bound, then opened, before use;
 * standard channels open themselves on the first read or write.
 */
#include "textio/text_channel.h"

#include "platform/error_numbers.h"
#include "runtime/io_status.h"

namespace textio {

using platform::OsError;

namespace {

bool is_bound(ChannelMode mode) {
  return mode == ChannelMode::closed || mode == ChannelMode::reading ||
         mode == ChannelMode::writing || mode == ChannelMode::appending;
}

bool is_open(ChannelMode mode) { return is_bound(mode) && mode != ChannelMode::closed; }

bool is_standard_output(const TextChannel& channel) {
  return &channel == &standard_output || &channel == &standard_error;
}

OsError fail(OsError number) {
  runtime::set_io_status(number);
  return number;
}

OsError close_handle(TextChannel& channel) {
  channel.mode = ChannelMode::closed;
  platform::Os& os = platform::os();
  return os.close(channel.handle) ? 0 : os.last_error();
}

// Installed by bind_channel for a name that is too long. open_channel has already set the wanted
// mode, so it must be put back to closed here.
OsError refuse_overlong_name(TextChannel& channel) {
  channel.mode = ChannelMode::closed;
  return platform::ERROR_FILENAME_EXCED_RANGE;
}

platform::OsHandle open_standard_handle(const TextChannel& channel, bool reading) {
  using platform::StandardHandle;
  const StandardHandle which = reading                        ? StandardHandle::input
                               : &channel == &standard_error ? StandardHandle::error
                                                             : StandardHandle::output;
  return platform::os().standard_handle(which);
}

// Takes the direction from channel.mode, which open_channel sets beforehand. Each failure path
// returns the mode to closed, so callers can test the mode alone.
OsError standard_open(TextChannel& channel) {
  const bool reading = channel.mode == ChannelMode::reading;
  channel.position = 0;
  channel.end = 0;
  channel.transfer_action = reading ? refill_buffer : write_out_buffer;
  channel.close_action = close_handle;
  channel.flush_action = nullptr;

  platform::Os& os = platform::os();
  if (channel.name[0] != '\0') {
    channel.handle = reading ? os.open_existing(channel.name) : os.create_or_empty(channel.name);
  } else {
    // The handle belongs to the process, so close_channel and release_channel must find no close
    // action here.
    channel.close_action = nullptr;
    channel.handle = open_standard_handle(channel, reading);
  }
  if (channel.handle == platform::INVALID_HANDLE) {
    channel.mode = ChannelMode::closed;
    return os.last_error();
  }
  if (reading) return 0;

  switch (os.file_type(channel.handle)) {
    case platform::FileType::unknown:
      os.close(channel.handle);
      channel.mode = ChannelMode::closed;
      return CHANNEL_NOT_OPEN_FOR_WRITING;
    // Only here does flush_channel really write. For a disk file or pipe it returns 0 and the
    // bytes stay buffered.
    case platform::FileType::character:
      channel.flush_action = write_out_buffer;
      break;
    case platform::FileType::disk:
    case platform::FileType::pipe:
      break;
  }
  return 0;
}

OsError open_channel(TextChannel& channel, ChannelMode wanted) {
  if (!is_bound(channel.mode)) return fail(CHANNEL_NOT_BOUND);
  // A failure of this close is recorded by the close itself; the open goes on.
  if (channel.mode != ChannelMode::closed) close_channel(channel);
  channel.mode = wanted;
  // A standard channel is never bound, so its open action is still null at the first open.
  if (channel.name[0] == '\0' && channel.open_action == nullptr) channel.open_action = standard_open;
  const OsError result = channel.open_action(channel);
  if (result != 0) runtime::set_io_status(result);
  return result;
}

}  // namespace

// Resets the handle and position without writing or closing, so a channel that is open must be
// closed first.
void bind_channel(TextChannel& channel, const char* name, std::uint32_t length) {
  channel.handle = 0;
  channel.position = 0;
  channel.end = 0;
  channel.transfer_action = nullptr;
  channel.flush_action = nullptr;
  channel.close_action = nullptr;
  channel.mode = ChannelMode::closed;
  channel.style = default_line_break_style;
  channel.open_action = length > MAX_CHANNEL_NAME_LENGTH ? refuse_overlong_name : standard_open;

  // For a length of 300, 259 bytes are copied and the terminator takes index 259, the last in the
  // array.
  const std::uint32_t kept = length > MAX_CHANNEL_NAME_LENGTH ? MAX_CHANNEL_NAME_LENGTH : length;
  for (std::uint32_t i = 0; i < kept; ++i) channel.name[i] = name[i];
  channel.name[kept] = '\0';
}

OsError open_for_reading(TextChannel& channel) { return open_channel(channel, ChannelMode::reading); }

OsError open_for_writing(TextChannel& channel) { return open_channel(channel, ChannelMode::writing); }

int read_char(TextChannel& channel) {
  if (channel.mode != ChannelMode::reading) {
    if (&channel == &standard_input) {
      channel.style = default_line_break_style;
      // The result is not needed: the mode, checked again below, shows whether the open worked.
      open_for_reading(channel);
    }
    if (channel.mode != ChannelMode::reading) {
      runtime::set_io_status(CHANNEL_NOT_OPEN_FOR_READING);
      return END_OF_INPUT;
    }
  }
  const bool mark_ends_input = channel.style == LineBreakStyle::crlf;
  for (;;) {
    if (channel.position < channel.end) {
      const std::uint8_t byte = channel.buffer[channel.position];
      // The mark is left in place, so that every later read meets it again.
      if (byte == END_OF_FILE_MARK && mark_ends_input) return END_OF_INPUT;
      ++channel.position;
      return byte;
    }
    const OsError result = channel.transfer_action(channel);
    if (result != 0) {
      runtime::set_io_status(result);
      return END_OF_INPUT;
    }
    if (channel.end == 0) {
      // End of file. In crlf style a mark stands in for it: no later read asks the OS.
      if (mark_ends_input) channel.buffer[channel.end++] = END_OF_FILE_MARK;
      // In lf style the buffer stays empty, so the next read asks the OS again.
      return END_OF_INPUT;
    }
  }
}

// Valid once, directly after a read_char that delivered a byte: position is then at least 1,
// because a refill comes before a delivery. After END_OF_INPUT nothing was consumed, so there is
// nothing to put back.
void unread_char(TextChannel& channel) { --channel.position; }

TextChannel& write_bytes(TextChannel& channel, const std::uint8_t* bytes, std::uint32_t count) {
  if (channel.mode != ChannelMode::writing) {
    if (is_standard_output(channel)) {
      channel.style = default_line_break_style;
      open_for_writing(channel);
    }
    if (channel.mode != ChannelMode::writing) {
      runtime::set_io_status(CHANNEL_NOT_OPEN_FOR_WRITING);
      return channel;
    }
  }
  // With 100 bytes waiting and count 60, space is 28: 28 bytes fill the buffer, it is written out,
  // and the next pass stores the other 32 from position 0.
  for (;;) {
    const std::uint32_t space = CHANNEL_BUFFER_SIZE - channel.position;
    const std::uint32_t taken = space > count ? count : space;
    for (std::uint32_t i = 0; i < taken; ++i) channel.buffer[channel.position + i] = bytes[i];
    channel.position += taken;
    if (space > count) return channel;
    // The buffer is exactly full: it is written out at once, even if nothing follows.
    bytes += taken;
    count -= taken;
    const OsError result = channel.transfer_action(channel);
    if (result != 0) {
      runtime::set_io_status(result);  // the rest of this call's bytes are dropped
      return channel;
    }
  }
}

OsError refill_buffer(TextChannel& channel) {
  // Emptied before the read, so that after a failure or a broken pipe no old bytes are handed out
  // again.
  channel.position = 0;
  channel.end = 0;
  platform::Os& os = platform::os();
  std::uint32_t got = 0;
  if (os.read(channel.handle, channel.buffer, CHANNEL_BUFFER_SIZE, &got)) {
    channel.end = got;
    return 0;
  }
  // A pipe whose writer has gone has simply ended.
  const OsError error = os.last_error();
  return error == platform::ERROR_BROKEN_PIPE ? 0 : error;
}

OsError write_out_buffer(TextChannel& channel) {
  if (channel.position == 0) return 0;
  platform::Os& os = platform::os();
  const bool written = os.write(channel.handle, channel.buffer, channel.position);
  // Left at 128, it would give write_bytes no space for new bytes.
  channel.position = 0;  // the bytes of a failed write are discarded
  return written ? 0 : os.last_error();
}

OsError flush_channel(TextChannel& channel) {
  switch (channel.mode) {
    case ChannelMode::reading:
      return 0;
    case ChannelMode::writing:
    case ChannelMode::appending: {
      if (channel.flush_action == nullptr) return 0;
      const OsError result = channel.flush_action(channel);
      if (result != 0) runtime::set_io_status(result);
      return result;
    }
    case ChannelMode::closed:
      break;
  }
  // A standard output not yet opened has nothing to flush, so that is no failure. An unbound mode
  // matches no case and also arrives here.
  return is_standard_output(channel) ? 0 : fail(CHANNEL_NOT_OPEN);
}

OsError close_channel(TextChannel& channel) {
  if (!is_open(channel.mode)) {
    if (&channel != &standard_input) runtime::set_io_status(CHANNEL_NOT_OPEN);
    return 0;
  }
  OsError result = 0;
  // Waiting bytes must go out while the handle is still open.
  if (channel.mode != ChannelMode::reading) result = channel.transfer_action(channel);
  // A failed final write leaves the handle open and the channel writing.
  if (result == 0 && channel.close_action != nullptr) result = channel.close_action(channel);
  if (result != 0) runtime::set_io_status(result);
  return result;
}

void release_channel(TextChannel& channel) {
  if (is_open(channel.mode) && channel.close_action != nullptr) platform::os().close(channel.handle);
  // A channel never bound keeps its mode, so a later open still fails with CHANNEL_NOT_BOUND.
  if (is_bound(channel.mode)) channel.mode = ChannelMode::closed;
  channel.position = 0;
  channel.end = 0;
}

}  // namespace textio
