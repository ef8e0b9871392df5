/*
 * Follows a run's ending from the choice of the error number through the message text and the
 * finalization to the exit status. The first three tests compare plain results with expected
 * values. The ShutDownTest ones drive the ending against a FakeOs, where the process exit arrives
 * as a thrown ProcessExit, and then look at the recorded bytes and calls. The run state lives
 * outside the fixture, so it is reset before each of those tests.
 */
#include "runtime/run_error.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/error_message.h"
#include "runtime/finalization.h"
#include "runtime/io_status.h"
#include "runtime/processor_faults.h"
#include "runtime/run_state.h"
#include "tests/support/fake_os.h"
#include "textio/text_channel.h"

namespace {

using test_support::as_text;
using test_support::FakeOs;
using test_support::ProcessExit;

struct MessageCase {
  std::uint8_t number;
  std::uint32_t location;
  const char* text;
};

// The number is padded with spaces to three places and the location with zeros to eight upper-case
// hex digits, so the text has 29 characters whatever the values.
constexpr MessageCase MESSAGE_CASES[] = {
    {2, 0x1A2B, "Runtime error   2 at 00001A2B"},
    {106, 0x1, "Runtime error 106 at 00000001"},
    {255, 0xABCDEF, "Runtime error 255 at 00ABCDEF"},
    {0, 0x10, "Runtime error   0 at 00000010"},
    {11, 0xFFFFFFFF, "Runtime error  11 at FFFFFFFF"},
    {20, 0x80000000, "Runtime error  20 at 80000000"},
};

TEST(ComposeErrorMessage, MatchesTable) {
  for (const MessageCase& c : MESSAGE_CASES) {
    const runtime::ErrorMessage message = runtime::compose_error_message(c.number, c.location);
    EXPECT_EQ(std::string(message.text, runtime::ERROR_MESSAGE_LENGTH), c.text);
  }
}

struct KindCase {
  runtime::ErrorKind kind;
  std::uint32_t io_status;
  std::uint8_t number;
};

// Kind 0 takes the low byte of the I/O status: 267 is 0x10B and gives 11, 256 gives 0. Bit 7 of
// the kind is dropped first, so 0x81 acts as kind 1 and 0x80 as kind 0. Kinds 25 and 127 stand for
// themselves.
constexpr KindCase KIND_CASES[] = {
    {0, 2, 2},    {0, 106, 106}, {0, 267, 11},  {0, 256, 0},    {1, 0, 203},  {2, 0, 204},
    {3, 0, 200},  {6, 0, 207},   {11, 0, 216},  {14, 0, 202},   {21, 0, 227}, {22, 0, 0},
    {24, 0, 229}, {25, 0, 25},   {127, 0, 127}, {0x81, 0, 203}, {0x80, 5, 5},
};

TEST(RunErrorNumber, MatchesKindTable) {
  for (const KindCase& c : KIND_CASES) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " io_status " << c.io_status);
    runtime::set_io_status(c.io_status);
    EXPECT_EQ(runtime::run_error_number(c.kind), c.number);
  }
}

// A failed run whose number is 0 exits with 255, since a status of 0 would read as success.
TEST(ProcessExitStatus, FailureIsNeverReportedAsSuccess) {
  EXPECT_EQ(runtime::process_exit_status(0, false), 0u);
  EXPECT_EQ(runtime::process_exit_status(0, true), 255u);
  EXPECT_EQ(runtime::process_exit_status(106, true), 106u);
}

class ShutDownTest : public testing::Test {
 protected:
  void SetUp() override {
    runtime::reset_run_state();
    finalized = 0;
  }

  // Catching the fake's exception brings control back to the test after a call that would end a
  // real process. If the callback simply returns, the test fails here, and the 0 is a mere filler.
  std::uint32_t exit_status_of(void (*end)()) {
    try {
      end();
    } catch (const ProcessExit& exit) {
      return exit.status;
    }
    ADD_FAILURE() << "the run did not end";
    return 0;
  }

  // Static because the steps are lambdas without captures; it therefore keeps its count between
  // tests until SetUp clears it.
  static inline int finalized = 0;
  FakeOs os;
};

TEST_F(ShutDownTest, NormalEndPrintsNothingAndExitsWithZero) {
  runtime::begin_startup_step([] { ++finalized; });
  EXPECT_EQ(exit_status_of([] { runtime::shut_down(); }), 0u);
  EXPECT_TRUE(os.standard_files[1].bytes.empty());
  EXPECT_EQ(finalized, 1);
}

TEST_F(ShutDownTest, RunErrorWritesTheMessageThenFinalizes) {
  runtime::begin_startup_step([] { ++finalized; });
  EXPECT_EQ(exit_status_of([] { runtime::terminate_with_run_error(106, 0x1A2B); }), 106u);
  EXPECT_EQ(as_text(os.standard_files[1].bytes), "Runtime error 106 at 00001A2B\r\n");
  const auto writes = os.calls_of(test_support::CallKind::write);
  ASSERT_EQ(writes.size(), 2u);
  // The 29 characters of the message go first, then CR and LF in a write of their own.
  EXPECT_EQ(writes[0].size, 29u);
  EXPECT_EQ(writes[1].size, 2u);
  EXPECT_TRUE(os.standard_files[2].bytes.empty());
  EXPECT_EQ(finalized, 1);
  // The location has gone into the message and does not stay behind in the run state.
  EXPECT_EQ(runtime::error_location(), 0u);
}

// A pipe or a disk file behind standard output holds its bytes until the buffer fills:
// those of the statements before the failure come first, then the message.
TEST_F(ShutDownTest, PendingStandardOutputGoesOutAheadOfTheMessage) {
  // The channel is a global, so it starts from a fresh value here, free of what another test left
  // in it.
  textio::standard_output = textio::TextChannel{};
  textio::start_up();
  os.standard_files[1].type = platform::FileType::pipe;
  textio::write_bytes(textio::standard_output, test_support::as_bytes("partial").data(), 7);
  // The seven bytes must still be waiting in the buffer, or the order checked below would prove
  // nothing.
  ASSERT_TRUE(os.standard_files[1].bytes.empty());
  EXPECT_EQ(exit_status_of([] { runtime::terminate_with_run_error(106, 0x1A2B); }), 106u);
  EXPECT_EQ(as_text(os.standard_files[1].bytes), "partialRuntime error 106 at 00001A2B\r\n");
}

TEST_F(ShutDownTest, NumberZeroStillFails) {
  // The low byte of 512 is 0, so kind 0 yields number 0: the message shows it as it is, while the
  // exit status becomes 255.
  runtime::set_io_status(512);
  EXPECT_EQ(exit_status_of([] { runtime::terminate_with_error_kind(0, 0x40); }), 255u);
  EXPECT_EQ(as_text(os.standard_files[1].bytes), "Runtime error   0 at 00000040\r\n");
}

TEST_F(ShutDownTest, LostMessageStillGivesTheNumber) {
  // The exit status must not depend on whether the message could be written.
  os.fail_next(test_support::CallKind::write, 6);
  EXPECT_EQ(exit_status_of([] { runtime::terminate_with_run_error(2, 0x40); }), 2u);
}

TEST_F(ShutDownTest, FinalizationRunsInReverseOrderOfStartUp) {
  static std::string order;
  order.clear();
  runtime::begin_startup_step([] { order += "a"; });
  // A null step has nothing to finalize and is passed over without stopping the steps before it.
  runtime::begin_startup_step(nullptr);
  runtime::begin_startup_step([] { order += "c"; });
  exit_status_of([] { runtime::shut_down(); });
  EXPECT_EQ(order, "ca");
}

TEST_F(ShutDownTest, StartupStepBeyondCapacityEndsTheRunAndKeepsTheOthers) {
  const auto register_one_too_many = [] {
    // The bound is inclusive, so the loop registers one step more than fits. The last one is
    // refused with error 203 and never runs, which leaves exactly MAX_STARTUP_STEPS finalizations.
    for (int i = 0; i <= runtime::MAX_STARTUP_STEPS; ++i) {
      runtime::begin_startup_step([] { ++finalized; });
    }
  };
  EXPECT_EQ(exit_status_of(register_one_too_many), 203u);
  // The first 17 characters end with the number; the location after them is left unchecked.
  EXPECT_EQ(as_text(os.standard_files[1].bytes).substr(0, 17), "Runtime error 203");
  EXPECT_EQ(finalized, runtime::MAX_STARTUP_STEPS);
}

// A step that ends the run itself comes back into the finalization: it must not run again,
// and the steps before it must still run, each once.
TEST_F(ShutDownTest, StepThatEndsTheRunRunsOnlyOnce) {
  static int first_runs;
  static int failing_runs;
  first_runs = 0;
  failing_runs = 0;
  runtime::begin_startup_step([] { ++first_runs; });
  runtime::begin_startup_step([] {
    // Only the first time, so that a second run shows as a count and not as endless recursion.
    if (++failing_runs == 1) runtime::terminate_with_run_error(103, 0x40);
  });
  // The failing step was registered last and so runs first. Its error re-enters the ending, which
  // goes on to the first step and exits with 103 in place of the normal 0.
  EXPECT_EQ(exit_status_of([] { runtime::shut_down(); }), 103u);
  EXPECT_EQ(failing_runs, 1);
  EXPECT_EQ(first_runs, 1);
  EXPECT_EQ(as_text(os.standard_files[1].bytes), "Runtime error 103 at 00000040\r\n");
}

}  // namespace

namespace {

// A run over many directories: the operand's name stands before the message, CR and LF
// in it shown as '?', the whole line in one write.
TEST_F(ShutDownTest, PrefixedMessageGoesOutInOneWrite) {
  runtime::begin_run(runtime::RunState{.message_prefix = [] {
    // The prefix hands out a pointer and a size, so the name must outlive the callback; a static
    // does.
    static const std::string name = "runs/a\rb\nc";
    return runtime::MessagePrefix{reinterpret_cast<const std::uint8_t*>(name.data()),
                                  static_cast<std::uint32_t>(name.size())};
  }});
  EXPECT_EQ(exit_status_of([] { runtime::terminate_with_run_error(106, 0x1A2B); }), 106u);
  EXPECT_EQ(as_text(os.standard_files[1].bytes), "runs/a?b?c: Runtime error 106 at 00001A2B\r\n");
  EXPECT_EQ(os.calls_of(test_support::CallKind::write).size(), 1u);
}

// Once a run has begun to end, a fault or a control-C that reaches the handler starts no
// second ending: the receiver returns, and nothing more is written.
TEST_F(ShutDownTest, RunThatHasBegunToEndStartsNoSecondEnding) {
  runtime::begin_ending();
  // Its address merely serves as a fault location; nothing is executed there.
  int instruction = 0;
  runtime::handle_processor_fault(platform::STATUS_ACCESS_VIOLATION, &instruction);
  runtime::handle_processor_fault(platform::STATUS_CONTROL_C_EXIT, &instruction);
  // The control-C is still recorded, although it causes no system call and leaves the location and
  // exit code at 0.
  EXPECT_TRUE(runtime::control_c_taken());
  EXPECT_TRUE(os.calls.empty());
  EXPECT_EQ(runtime::error_location(), 0u);
  EXPECT_EQ(runtime::exit_code(), 0);
}

}  // namespace
