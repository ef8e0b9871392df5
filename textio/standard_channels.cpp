// The run-time's channels on the process's standard handles: never bound, opened
// automatically on first use, closed at the end of the run.
#include "runtime/finalization.h"
#include "textio/text_channel.h"

namespace textio {

TextChannel standard_input;
TextChannel standard_output;
TextChannel standard_error;

namespace {

void close_standard_channels() {
  close_channel(standard_input);
  close_channel(standard_output);
  close_channel(standard_error);
}

// Text still buffered on standard output goes out ahead of a run-time error message.
void write_out_standard_output() {
  if (standard_output.mode == ChannelMode::writing && standard_output.position > 0) {
    write_out_buffer(standard_output);
  }
}

}  // namespace

void start_up() {
  runtime::begin_startup_step(close_standard_channels);
  runtime::set_pending_output_writer(write_out_standard_output);
  standard_input.mode = ChannelMode::closed;
  standard_output.mode = ChannelMode::closed;
  standard_error.mode = ChannelMode::closed;
}

}  // namespace textio
