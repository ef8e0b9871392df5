// Arbitrary bytes as the contents of "input.txt", read as the program reads its six values:
// read_integer, skip_to_next_line, then a stop at the first pending failure. The values,
// the failure and the reads asked of the OS must agree with the plain reading of
// input_model.h, whether the OS hands over whole buffers or a few bytes at a time.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "fuzz/input_model.h"
#include "runtime/io_status.h"
#include "runtime/run_state.h"
#include "tests/support/fake_os.h"
#include "textio/integer_input.h"
#include "textio/text_channel.h"

namespace {

using test_support::CallKind;

void read_as_the_program_does(const std::uint8_t* data, std::size_t size, std::uint32_t read_limit,
                              const fuzz::ModelReading& expected) {
  test_support::FakeOs os;
  os.read_limit = read_limit;
  os.files["input.txt"].bytes.assign(data, data + size);
  runtime::reset_run_state();
  textio::TextChannel channel{};
  textio::bind_channel(channel, "input.txt", 9);
  FUZZ_CHECK(textio::open_for_reading(channel) == 0);

  std::size_t read_count = 0;
  for (int n = 0; n < fuzz::VALUE_COUNT; ++n) {
    const std::int32_t value = textio::read_integer(channel);
    textio::skip_to_next_line(channel);
    if (runtime::io_status() != 0) {
      FUZZ_CHECK(runtime::io_status() == textio::INVALID_NUMBER);
      FUZZ_CHECK(expected.failed);
      FUZZ_CHECK(expected.values.size() == static_cast<std::size_t>(n));
      break;
    }
    FUZZ_CHECK(n < static_cast<int>(expected.values.size()));
    FUZZ_CHECK(value == expected.values[n]);
    read_count = static_cast<std::size_t>(n) + 1;
  }
  if (!expected.failed) FUZZ_CHECK(read_count == fuzz::VALUE_COUNT);

  // Every read asks for a whole buffer, and none is made before the bytes are needed: at
  // most the consumed bytes, one byte looked at past a CR, and the read that finds the end.
  const auto reads = os.calls_of(CallKind::read);
  for (const auto& read : reads) FUZZ_CHECK(read.size == textio::CHANNEL_BUFFER_SIZE);
  const std::size_t chunk =
      read_limit < textio::CHANNEL_BUFFER_SIZE ? read_limit : textio::CHANNEL_BUFFER_SIZE;
  FUZZ_CHECK(reads.size() <= (expected.consumed + 1 + chunk - 1) / chunk + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::ModelReading expected = fuzz::model_reading(data, size);
  read_as_the_program_does(data, size, UINT32_MAX, expected);
  // Short reads, as from a pipe, move every buffer boundary.
  read_as_the_program_does(data, size, 1 + static_cast<std::uint32_t>(size % 61), expected);
  return 0;
}
