#pragma once
// The reading of one value, traced: where its token lies in "input.txt", the token as it
// was written, what of its line was discarded, and the value.
#include <cstdint>

#include "textio/text_channel.h"

namespace trace {

// One statement of the program on `input_channel`, tapped by tap_channel: read_integer,
// skip_to_next_line and check_io_status, with the lines "read.<index>.*" between the
// skip and the check. Returns only when the check passes.
std::int32_t read_value_traced(textio::TextChannel& input_channel, std::int32_t index);

}  // namespace trace
