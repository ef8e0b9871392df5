/*
 * Exercises text channels against a fake operating system that keeps file contents in memory and
 * logs calls, so a test can check the bytes delivered and also how many reads, writes and closes
 * it took. One fixture holds a channel with helpers to bind, open, fill and drain it; a second
 * adds the three standard channels. Failures show up in return values and in the run's pending I/O
 * status, which is shared between tests and so is cleared before each.
 */
#include "textio/text_channel.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error_numbers.h"
#include "runtime/io_status.h"
#include "runtime/run_state.h"
#include "tests/support/fake_os.h"

namespace {

using test_support::as_bytes;
using test_support::as_text;
using test_support::CallKind;
using test_support::FakeOs;
using textio::ChannelMode;
using textio::TextChannel;

// Each test starts as a fresh run: no failure pending.
void clear_io_status() { runtime::reset_run_state(); }

class TextChannelTest : public testing::Test {
 protected:
  // The value-initialised channel counts as never bound, so a test has to bind a name before an
  // open can succeed.
  void SetUp() override {
    clear_io_status();
    channel = TextChannel{};
  }

  void bind(const std::string& name) {
    textio::bind_channel(channel, name.data(), static_cast<std::uint32_t>(name.size()));
  }

  // The ASSERT leaves only this helper, not the calling test, which runs on after a failed open.
  void open_input(const std::string& bytes) {
    os.files["in"].bytes = as_bytes(bytes);
    bind("in");
    ASSERT_EQ(textio::open_for_reading(channel), 0u);
  }

  // The type is set before the open because the open itself looks at it and refuses an unknown
  // one.
  void open_output(platform::FileType type = platform::FileType::disk) {
    os.files["out"].type = type;
    bind("out");
    ASSERT_EQ(textio::open_for_writing(channel), 0u);
  }

  // A failed read also yields END_OF_INPUT, so the returned text alone does not tell a failure
  // from a true end; the I/O status does.
  std::string read_all() {
    std::string delivered;
    for (int byte; (byte = textio::read_char(channel)) != textio::END_OF_INPUT;) {
      delivered += static_cast<char>(byte);
    }
    return delivered;
  }

  void write(const std::string& bytes) {
    textio::write_bytes(channel, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                        static_cast<std::uint32_t>(bytes.size()));
  }

  // The sizes asked for, in call order; a write that was made to fail is listed too.
  std::vector<std::uint32_t> write_sizes() const {
    std::vector<std::uint32_t> sizes;
    for (const auto& call : os.calls_of(CallKind::write)) sizes.push_back(call.size);
    return sizes;
  }

  FakeOs os;
  TextChannel channel;
};

// A read shorter than the buffer is not taken as the end of the file; only an empty one is, hence
// the fourth read for 300 bytes.
TEST_F(TextChannelTest, ReadsOnlyWhenTheBufferIsExhausted) {
  open_input(std::string(300, 'a'));
  EXPECT_EQ(read_all(), std::string(300, 'a'));
  const auto reads = os.calls_of(CallKind::read);
  ASSERT_EQ(reads.size(), 4u);  // 128, 128, 44, then the empty read of end of file
  for (const auto& read : reads) EXPECT_EQ(read.size, textio::CHANNEL_BUFFER_SIZE);
  EXPECT_EQ(runtime::io_status(), 0u);
}

TEST_F(TextChannelTest, EndOfFileIsAskedForOnceInCrlfStyle) {
  open_input("");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(textio::read_char(channel), textio::END_OF_INPUT);
  EXPECT_EQ(os.calls_of(CallKind::read).size(), 1u);
}

TEST_F(TextChannelTest, EndOfFileIsAskedForEveryTimeInLfStyle) {
  open_input("");
  // Set after the open and still effective: the style is looked at while reading, not fixed when
  // the file is opened.
  channel.style = textio::LineBreakStyle::lf;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(textio::read_char(channel), textio::END_OF_INPUT);
  EXPECT_EQ(os.calls_of(CallKind::read).size(), 3u);
}

TEST_F(TextChannelTest, EndOfFileMarkEndsInputOnlyInCrlfStyle) {
  // The literal is split because a hex escape takes in every hex digit that follows: \x1A34 would
  // be a single escape.
  open_input("12\x1A" "34");
  EXPECT_EQ(read_all(), "12");
  EXPECT_EQ(textio::read_char(channel), textio::END_OF_INPUT);  // the mark stays unconsumed

  open_input("12\x1A" "34");
  channel.style = textio::LineBreakStyle::lf;
  EXPECT_EQ(read_all(), "12\x1A" "34");
}

TEST_F(TextChannelTest, UnreadCharGivesTheSameByteAgain) {
  open_input("xy");
  EXPECT_EQ(textio::read_char(channel), 'x');
  textio::unread_char(channel);
  EXPECT_EQ(read_all(), "xy");
}

// Twelve bytes at five a time arrive as 5, 5 and 2, and the empty read that marks the end makes
// four.
TEST_F(TextChannelTest, ShortReadsAreFollowedByFurtherReads) {
  os.read_limit = 5;
  open_input("0123456789ab");
  EXPECT_EQ(read_all(), "0123456789ab");
  EXPECT_EQ(os.calls_of(CallKind::read).size(), 4u);
}

// The writer's closing of a pipe is its normal end, so this one error number leaves no failure
// pending.
TEST_F(TextChannelTest, BrokenPipeIsEndOfInput) {
  open_input("abc");
  os.fail_next(CallKind::read, platform::ERROR_BROKEN_PIPE);
  EXPECT_EQ(textio::read_char(channel), textio::END_OF_INPUT);
  EXPECT_EQ(runtime::io_status(), 0u);
}

// A failure is not remembered as the end of the file. The status is not cleared before read_all,
// so reading also goes on while a failure is pending.
TEST_F(TextChannelTest, FailedReadIsRecordedAndAskedAgainNextTime) {
  open_input("abc");
  os.fail_next(CallKind::read, platform::ERROR_GEN_FAILURE);
  EXPECT_EQ(textio::read_char(channel), textio::END_OF_INPUT);
  EXPECT_EQ(runtime::io_status(), platform::ERROR_GEN_FAILURE);
  EXPECT_EQ(read_all(), "abc");
}

TEST_F(TextChannelTest, OpeningAMissingFileRecordsTheOsNumber) {
  bind("absent");
  EXPECT_EQ(textio::open_for_reading(channel), platform::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(runtime::io_status(), platform::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(channel.mode, ChannelMode::closed);
}

TEST_F(TextChannelTest, OverlongNameIsRefusedAtTheOpen) {
  const std::string name(textio::MAX_CHANNEL_NAME_LENGTH + 1, 'n');
  // A file exists under the shortened name, so an open that used the cut name would succeed on the
  // wrong file.
  os.files[name.substr(0, textio::MAX_CHANNEL_NAME_LENGTH)].bytes = as_bytes("1");
  bind(name);
  EXPECT_EQ(std::string(channel.name).size(), textio::MAX_CHANNEL_NAME_LENGTH);
  EXPECT_EQ(textio::open_for_reading(channel), platform::ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(channel.mode, ChannelMode::closed);
  EXPECT_TRUE(os.calls_of(CallKind::open_existing).empty());

  // The longest permitted name is accepted, and binding again lifts the earlier refusal.
  bind(std::string(textio::MAX_CHANNEL_NAME_LENGTH, 'n'));
  EXPECT_EQ(textio::open_for_reading(channel), 0u);
}

// Flushing a disk file succeeds without writing; the 8 characters and the line end leave as one
// write of 10 at the close.
TEST_F(TextChannelTest, DiskFileIsWrittenOnlyWhenFullOrAtTheClose) {
  open_output();
  write("    6.00\r\n");
  EXPECT_EQ(textio::flush_channel(channel), 0u);
  EXPECT_TRUE(write_sizes().empty());
  EXPECT_EQ(textio::close_channel(channel), 0u);
  EXPECT_EQ(write_sizes(), (std::vector<std::uint32_t>{10}));
  EXPECT_EQ(as_text(os.files["out"].bytes), "    6.00\r\n");
  EXPECT_EQ(channel.mode, ChannelMode::closed);
}

// The write happens when the 128th byte arrives, not when a 129th needs room, so the close finds
// nothing to write and makes no empty write.
TEST_F(TextChannelTest, FullBufferIsWrittenAtOnce) {
  open_output();
  write(std::string(128, 'a'));
  EXPECT_EQ(write_sizes(), (std::vector<std::uint32_t>{128}));
  textio::close_channel(channel);
  EXPECT_EQ(write_sizes(), (std::vector<std::uint32_t>{128}));

  open_output();
  // Drops the first half's write from the log, so that only the two full buffers out of 300 bytes
  // are counted; the other 44 stay buffered.
  os.calls.clear();
  write(std::string(300, 'b'));
  EXPECT_EQ(write_sizes(), (std::vector<std::uint32_t>{128, 128}));
  EXPECT_EQ(channel.position, 44u);
}

TEST_F(TextChannelTest, CharacterDeviceIsWrittenOnFlush) {
  open_output(platform::FileType::character);
  write("line\r\n");
  EXPECT_EQ(textio::flush_channel(channel), 0u);
  EXPECT_EQ(write_sizes(), (std::vector<std::uint32_t>{6}));
}

// The type is known only once the handle is open, so the refusal must close that handle again or
// it would leak.
TEST_F(TextChannelTest, HandleOfNoTypeIsRefusedForWriting) {
  os.files["out"].type = platform::FileType::unknown;
  bind("out");
  EXPECT_EQ(textio::open_for_writing(channel), textio::CHANNEL_NOT_OPEN_FOR_WRITING);
  EXPECT_EQ(channel.mode, ChannelMode::closed);
  EXPECT_EQ(os.calls_of(CallKind::close).size(), 1u);
}

TEST_F(TextChannelTest, OpenForWritingEmptiesTheFileAtOnce) {
  os.files["out"].bytes = as_bytes("old contents");
  open_output();
  EXPECT_TRUE(os.files["out"].bytes.empty());
}

// The 7 buffered bytes must go out through the old handle before it is closed, and the channel
// then continues on a new one.
TEST_F(TextChannelTest, ReopeningClosesFirstAndWritesOutPendingBytes) {
  open_output();
  write("pending");
  ASSERT_EQ(textio::open_for_writing(channel), 0u);
  EXPECT_EQ(write_sizes(), (std::vector<std::uint32_t>{7}));
  EXPECT_EQ(os.calls_of(CallKind::close).size(), 1u);
  EXPECT_EQ(channel.mode, ChannelMode::writing);
}

// Closing writes the buffer first and releases the handle after that. A failed write stops in
// between, so the handle is still held and the channel can be closed again, with nothing left to
// write.
TEST_F(TextChannelTest, FailedFinalWriteKeepsTheChannelOpen) {
  open_output();
  write("x");
  os.fail_next(CallKind::write, platform::ERROR_DISK_FULL);
  EXPECT_EQ(textio::close_channel(channel), platform::ERROR_DISK_FULL);
  EXPECT_EQ(runtime::io_status(), platform::ERROR_DISK_FULL);
  EXPECT_EQ(channel.mode, ChannelMode::writing);
  EXPECT_TRUE(os.calls_of(CallKind::close).empty());
  EXPECT_EQ(channel.position, 0u);  // the bytes of the failed write are gone
}

// Unlike a failed final write, a failed release of the handle does not leave the channel open.
TEST_F(TextChannelTest, FailedCloseStillClosesTheChannel) {
  open_input("");
  os.fail_next(CallKind::close, platform::ERROR_INVALID_HANDLE);
  EXPECT_EQ(textio::close_channel(channel), platform::ERROR_INVALID_HANDLE);
  EXPECT_EQ(runtime::io_status(), platform::ERROR_INVALID_HANDLE);
  EXPECT_EQ(channel.mode, ChannelMode::closed);
}

// The first 128 bytes fail and the remaining 172 are neither tried nor buffered, so no later write
// can put out text with a gap before it.
TEST_F(TextChannelTest, FailedWriteDropsTheRestOfTheCall) {
  open_output();
  os.fail_next(CallKind::write, platform::ERROR_DISK_FULL);
  write(std::string(300, 'c'));
  EXPECT_EQ(write_sizes(), (std::vector<std::uint32_t>{128}));
  EXPECT_EQ(channel.position, 0u);
  EXPECT_EQ(runtime::io_status(), platform::ERROR_DISK_FULL);
}

TEST_F(TextChannelTest, ChannelNeverBoundRecordsTheRunTimesOwnNumbers) {
  struct Case {
    const char* operation;
    void (*act)(TextChannel&);
    std::uint32_t number;
  };
  // The write passes zero bytes and is refused all the same: whether the channel is open matters
  // before the length does.
  const Case cases[] = {
      {"open", [](TextChannel& c) { textio::open_for_reading(c); }, textio::CHANNEL_NOT_BOUND},
      {"read", [](TextChannel& c) { textio::read_char(c); }, textio::CHANNEL_NOT_OPEN_FOR_READING},
      {"write", [](TextChannel& c) { textio::write_bytes(c, nullptr, 0); },
       textio::CHANNEL_NOT_OPEN_FOR_WRITING},
      {"close", [](TextChannel& c) { textio::close_channel(c); }, textio::CHANNEL_NOT_OPEN},
      {"flush", [](TextChannel& c) { textio::flush_channel(c); }, textio::CHANNEL_NOT_OPEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // Without this, a case that recorded nothing could pass on the number left by the one before.
    clear_io_status();
    TextChannel never_bound{};
    c.act(never_bound);
    EXPECT_EQ(runtime::io_status(), c.number);
  }
  // The refusals come from the channel's own state, before the operating system is asked.
  EXPECT_TRUE(os.calls.empty());
}

TEST_F(TextChannelTest, SecondCloseRecordsNotOpen) {
  open_input("");
  EXPECT_EQ(textio::close_channel(channel), 0u);
  EXPECT_EQ(runtime::io_status(), 0u);
  textio::close_channel(channel);
  EXPECT_EQ(runtime::io_status(), textio::CHANNEL_NOT_OPEN);
}

class StandardChannelTest : public TextChannelTest {
 protected:
  // The standard channels are globals that outlive a test, so they are blanked first; start_up
  // must come after that, or its preparation would be wiped.
  void SetUp() override {
    TextChannelTest::SetUp();
    textio::standard_input = TextChannel{};
    textio::standard_output = TextChannel{};
    textio::standard_error = TextChannel{};
    textio::start_up();
  }
};

// Nothing opens these channels explicitly: the first read or write does. Output is made a
// character device so that the flush writes it, while the error text goes out at the close, which
// leaves that channel in writing mode.
TEST_F(StandardChannelTest, OpenAutomaticallyOnFirstUse) {
  os.standard_files[0].bytes = as_bytes("in");
  os.standard_files[1].type = platform::FileType::character;
  EXPECT_EQ(textio::read_char(textio::standard_input), 'i');
  textio::write_bytes(textio::standard_output, as_bytes("out").data(), 3);
  textio::flush_channel(textio::standard_output);
  textio::write_bytes(textio::standard_error, as_bytes("err").data(), 3);
  textio::close_channel(textio::standard_error);

  EXPECT_EQ(as_text(os.standard_files[1].bytes), "out");
  EXPECT_EQ(as_text(os.standard_files[2].bytes), "err");
  EXPECT_TRUE(os.calls_of(CallKind::close).empty());  // standard handles stay open
  EXPECT_EQ(textio::standard_error.mode, ChannelMode::writing);
  EXPECT_EQ(runtime::io_status(), 0u);
}

// On a channel never bound, all these calls record a failure; here closing input and flushing
// output stay silent. They run first, since the status would keep the number that closing output
// records.
TEST_F(StandardChannelTest, ClosingThemUnopenedRecordsNotOpenExceptForInput) {
  textio::close_channel(textio::standard_input);
  textio::flush_channel(textio::standard_output);
  EXPECT_EQ(runtime::io_status(), 0u);
  textio::close_channel(textio::standard_output);
  EXPECT_EQ(runtime::io_status(), textio::CHANNEL_NOT_OPEN);
  EXPECT_TRUE(os.calls.empty());
}

TEST_F(StandardChannelTest, FailedAutomaticOpenGivesTheRunTimesNumber) {
  os.fail_next(CallKind::standard_handle, platform::ERROR_INVALID_HANDLE);
  EXPECT_EQ(textio::read_char(textio::standard_input), textio::END_OF_INPUT);
  EXPECT_EQ(runtime::io_status(), textio::CHANNEL_NOT_OPEN_FOR_READING);

  // The first failure is still pending here, and the newer number replaces it. Both times the
  // system's own number gives way to one that tells the direction.
  os.fail_next(CallKind::standard_handle, platform::ERROR_INVALID_HANDLE);
  textio::write_bytes(textio::standard_output, as_bytes("x").data(), 1);
  EXPECT_EQ(runtime::io_status(), textio::CHANNEL_NOT_OPEN_FOR_WRITING);
}

}  // namespace
