// The software back end as the run's extended arithmetic: its start traps the exceptions
// that the run's control word unmasks, a trapped exception ends the run with the number
// of its fault, located at the operation, and the program's Heron sequence computed with
// it gives known areas.
#include "runtime/extended_soft.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "program/heron_area.h"
#include "runtime/code_location.h"
#include "runtime/fpu_environment.h"
#include "runtime/processor_faults.h"
#include "runtime/run_state.h"
#include "softfloat/exception_flags.h"
#include "tests/support/fake_os.h"
#include "tests/support/x87_control.h"

namespace {

using softfloat::ExceptionFlags;
using softfloat::FLAG_DIVIDE_BY_ZERO;
using softfloat::FLAG_INEXACT;
using softfloat::FLAG_INVALID;
using softfloat::FLAG_OVERFLOW;
using softfloat::FLAG_UNDERFLOW;
using test_support::FakeOs;

// Each test starts from the word of a fresh run and from traps not yet set, and leaves
// both so.
class ExtendedSoft : public testing::Test {
 protected:
  void SetUp() override { runtime::reset_run_state(); }
  void TearDown() override {
    runtime::reset_run_state();
    softfloat::set_traps(saved_traps_);
  }

 private:
  softfloat::Traps saved_traps_ = softfloat::traps();
};

TEST_F(ExtendedSoft, StartTrapsWhatTheControlWordUnmasks) {
  runtime::start_extended_arithmetic();

  const softfloat::Traps traps = softfloat::traps();
  EXPECT_EQ(traps.enabled, FLAG_INVALID | FLAG_DIVIDE_BY_ZERO | FLAG_OVERFLOW);
  EXPECT_NE(traps.handler, nullptr);
}

// The masks of a PC-98 system's settings reach the traps, as they reach the x87 unit.
TEST_F(ExtendedSoft, OverriddenMasksReachTheTraps) {
  FakeOs os;
  os.keyboard_types[0] = 7;
  os.keyboard_types[1] = 0x0D00;
  os.settings[runtime::FPU_SETTINGS_KEY][runtime::FPU_MASK_VALUE_NAME] = 0x00;

  runtime::start_fpu_environment();
  x87_control::load_control_word(x87_control::ALL_MASKED);  // where the start loaded 0x1300

  EXPECT_EQ(softfloat::traps().enabled, softfloat::ALL_FLAGS);
}

// The handler that the start installed, called as an operation at `operation` calls it,
// after the run-time's fault handler is installed. The run ends on the fake OS; its
// standard output goes to standard error and its status is the exit status, for the
// death test to see.
[[noreturn]] void trap_at(ExceptionFlags trapped, const void* operation) {
  FakeOs os;
  runtime::install_fault_handler();
  runtime::start_extended_arithmetic();
  try {
    softfloat::traps().handler(trapped, operation);
  } catch (const test_support::ProcessExit& exit) {
    const std::string out = test_support::as_text(os.standard_files[1].bytes);
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(static_cast<int>(exit.status));
  }
  std::fputs("the run went on", stderr);
  std::_Exit(1);
}

struct EndCase {
  const char* name;
  ExceptionFlags trapped;
  int number;
};

constexpr EndCase END_CASES[] = {
    {"invalid", FLAG_INVALID, 207},
    {"division by zero", FLAG_DIVIDE_BY_ZERO, 200},
    {"overflow", FLAG_OVERFLOW, 205},
    {"overflow, inexact", FLAG_OVERFLOW | FLAG_INEXACT, 205},  // the first fault counts
    {"underflow", FLAG_UNDERFLOW, 206},                        // trapped after an override
};

void some_operation_site() {}

TEST_F(ExtendedSoft, TrappedFlagsEndTheRunWithTheirNumberAtTheOperation) {
  const void* operation = reinterpret_cast<const void*>(&some_operation_site);
  char location[9];
  std::snprintf(location, sizeof location, "%08X", runtime::code_location(operation));
  for (const EndCase& c : END_CASES) {
    SCOPED_TRACE(c.name);
    char message[64];
    std::snprintf(message, sizeof message, "^Runtime error %3d at %s\r\n$", c.number, location);
    EXPECT_EXIT(trap_at(c.trapped, operation), testing::ExitedWithCode(c.number), message);
  }
}

struct TriangleCase {
  std::int32_t d1, d2, d3;
  double area;
};

constexpr TriangleCase TRIANGLES[] = {
    {3, 4, 0, 6.0},
    {10, 20, 30, 349.99999999999994},  // the sides' double rounding shows in the last bit
    {30000, 30000, 30000, 779422863.4059944},
};

TEST_F(ExtendedSoft, HeronSequenceGivesKnownAreas) {
  softfloat::set_traps({0, nullptr});
  for (const TriangleCase& c : TRIANGLES) {
    const program::SumsOfSquares sums = program::sums_of_squares({0, c.d1, 0, c.d2, 0, c.d3});
    EXPECT_EQ(program::heron_area_of_sums<runtime::Extended>(sums), c.area) << c.d1;
  }
}

}  // namespace
