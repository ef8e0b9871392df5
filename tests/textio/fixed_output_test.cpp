// Writing a real and the line end through a channel on the in-memory OS: which bytes reach
// the buffer, when the OS is written, and how failures go on.
#include "textio/fixed_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "runtime/extended.h"
#include "runtime/io_status.h"
#include "runtime/run_state.h"
#include "tests/support/fake_os.h"

namespace {

using test_support::as_text;
using test_support::CallKind;
using test_support::FakeOs;
using textio::TextChannel;

constexpr runtime::Extended SIX = 6;

class FixedOutputTest : public testing::Test {
 protected:
  // Each test starts as a fresh run: no failure pending.
  void SetUp() override { runtime::reset_run_state(); }

  void open_output(platform::FileType type = platform::FileType::disk) {
    os.files["out"].type = type;
    textio::bind_channel(channel, "out", 3);
    ASSERT_EQ(textio::open_for_writing(channel), 0u);
  }

  std::string buffered() const {
    return std::string(reinterpret_cast<const char*>(channel.buffer), channel.position);
  }

  std::vector<std::uint32_t> write_sizes() const {
    std::vector<std::uint32_t> sizes;
    for (const auto& call : os.calls_of(CallKind::write)) sizes.push_back(call.size);
    return sizes;
  }

  FakeOs os;
  TextChannel channel{};
};

TEST_F(FixedOutputTest, LineStaysInTheBufferOfADiskFile) {
  open_output();
  textio::write_line_end(textio::write_fixed(channel, SIX, 8, 2));
  EXPECT_EQ(buffered(), "    6.00\r\n");
  EXPECT_TRUE(write_sizes().empty());
  textio::close_channel(channel);
  EXPECT_EQ(as_text(os.files["out"].bytes), "    6.00\r\n");
  EXPECT_EQ(runtime::io_status(), 0u);
}

TEST_F(FixedOutputTest, LineEndWritesACharacterDeviceAtOnce) {
  open_output(platform::FileType::character);
  textio::write_line_end(textio::write_fixed(channel, SIX, 8, 2));
  EXPECT_EQ(write_sizes(), (std::vector<std::uint32_t>{10}));
  EXPECT_EQ(as_text(os.files["out"].bytes), "    6.00\r\n");
}

TEST_F(FixedOutputTest, LfStyleEndsTheLineWithLineFeedAlone) {
  open_output();
  channel.style = textio::LineBreakStyle::lf;
  textio::write_line_end(textio::write_fixed(channel, SIX, 8, 2));
  EXPECT_EQ(buffered(), "    6.00\n");
}

TEST_F(FixedOutputTest, FieldWiderThanTheTextIsFilledAhead) {
  open_output();
  textio::write_fixed(channel, SIX, 300, 2);
  textio::close_channel(channel);
  EXPECT_EQ(as_text(os.files["out"].bytes), std::string(296, ' ') + "6.00");
}

TEST_F(FixedOutputTest, SpacesStopAfterThePieceWhoseWriteFailed) {
  open_output();
  os.fail_next(CallKind::write, platform::ERROR_DISK_FULL);
  // The second piece of 64 fills the buffer, whose write fails: no third piece follows.
  textio::write_spaces(channel, 200);
  EXPECT_EQ(write_sizes(), (std::vector<std::uint32_t>{128}));
  EXPECT_EQ(channel.position, 0u);
  EXPECT_EQ(runtime::io_status(), platform::ERROR_DISK_FULL);
}

TEST_F(FixedOutputTest, TextFollowsSpacesCutShortByAPendingFailure) {
  open_output();
  runtime::set_io_status(platform::ERROR_DISK_FULL);
  // 145 spaces ahead of the 255 characters of the text: one piece of 64 goes out.
  textio::write_fixed(channel, SIX, 400, 2);
  textio::close_channel(channel);
  EXPECT_EQ(as_text(os.files["out"].bytes), std::string(64 + 251, ' ') + "6.00");
}

TEST_F(FixedOutputTest, LineEndFlushesEvenAfterItsWriteFailed) {
  open_output();
  textio::close_channel(channel);
  textio::write_line_end(channel);
  // The write records "not open for writing", then the flush "not open", which wins.
  EXPECT_EQ(runtime::io_status(), textio::CHANNEL_NOT_OPEN);
}

}  // namespace
