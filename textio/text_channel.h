#pragma once
// A buffered, byte-oriented connection to one file or standard handle. Exactly when the
// OS is asked to read or write matters: reads of CHANNEL_BUFFER_SIZE bytes only when the
// buffer is exhausted, writes when the buffer fills, on a character device's line end,
// and at the close. Failures are recorded with set_io_status and never end the run here;
// the caller's check_io_status does that.
#include <cstdint>

#include "platform/os.h"

namespace textio {

constexpr std::uint32_t CHANNEL_BUFFER_SIZE = 128;
constexpr std::uint32_t MAX_CHANNEL_NAME_LENGTH = 259;

// In crlf style this byte ends the input; it is never consumed.
constexpr std::uint8_t END_OF_FILE_MARK = 0x1A;
// What read_char gives at end of input, distinct from every byte value.
constexpr int END_OF_INPUT = -1;

// The run-time's own I/O error numbers.
enum : platform::OsError {
  CHANNEL_NOT_BOUND = 102,
  CHANNEL_NOT_OPEN = 103,
  CHANNEL_NOT_OPEN_FOR_READING = 104,
  CHANNEL_NOT_OPEN_FOR_WRITING = 105,
  INVALID_NUMBER = 106,
};

// Any other value (0 in static storage) marks a channel that was never bound.
enum class ChannelMode : std::uint16_t {
  closed = 0xD7B0,
  reading = 0xD7B1,
  writing = 0xD7B2,
  appending = 0xD7B3,  // never entered
};

// crlf: the line end is CR LF and END_OF_FILE_MARK ends the input. lf: LF alone, and
// END_OF_FILE_MARK is an ordinary byte.
enum class LineBreakStyle : std::uint8_t { lf = 0, crlf = 1 };

// Copied into a channel when it is bound or opened automatically.
constexpr LineBreakStyle default_line_break_style = LineBreakStyle::crlf;

struct TextChannel;
// An action chosen per channel; gives 0 or an OS error number.
using ChannelAction = platform::OsError (*)(TextChannel&);

struct TextChannel {
  platform::OsHandle handle;
  ChannelMode mode;
  LineBreakStyle style;
  // Reading: the next byte to hand out and the count of valid bytes. Writing: the count
  // of bytes waiting, which stays below CHANNEL_BUFFER_SIZE between operations.
  std::uint32_t position;
  std::uint32_t end;
  ChannelAction open_action;
  ChannelAction transfer_action;  // refill_buffer or write_out_buffer
  ChannelAction flush_action;     // nullptr (nothing) or write_out_buffer
  ChannelAction close_action;     // nullptr (nothing) for a standard handle
  char name[MAX_CHANNEL_NAME_LENGTH + 1];  // empty: the standard handle
  std::uint8_t buffer[CHANNEL_BUFFER_SIZE];
};

extern TextChannel standard_input;
extern TextChannel standard_output;
extern TextChannel standard_error;

// Marks the standard channels closed and registers their finalization with the run-time.
void start_up();

// Makes the channel closed and named; opens nothing. A name longer than
// MAX_CHANNEL_NAME_LENGTH is kept cut short and refused at the open with
// ERROR_FILENAME_EXCED_RANGE (206), so that no other file is opened in its place.
void bind_channel(TextChannel& channel, const char* name, std::uint32_t length);

platform::OsError open_for_reading(TextChannel& channel);
// Creates the file, or empties an existing one.
platform::OsError open_for_writing(TextChannel& channel);

// One byte (0 to 255) or END_OF_INPUT.
int read_char(TextChannel& channel);
// Puts back the byte that the previous read_char delivered.
void unread_char(TextChannel& channel);

TextChannel& write_bytes(TextChannel& channel, const std::uint8_t* bytes, std::uint32_t count);

platform::OsError refill_buffer(TextChannel& channel);
platform::OsError write_out_buffer(TextChannel& channel);
platform::OsError flush_channel(TextChannel& channel);
platform::OsError close_channel(TextChannel& channel);
// Gives up the channel's file handle as the end of a process gives it up: nothing in the
// buffer is written, no failure is recorded, and the channel is left closed. A channel
// on a standard handle keeps the handle.
void release_channel(TextChannel& channel);

// Returns only when no I/O failure is pending; otherwise ends the run with the pending
// number, located just after the call. Never inlined: its return address is the location.
[[gnu::noinline]] void check_io_status();

}  // namespace textio
