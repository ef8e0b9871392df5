// The x87 unit under the run's control word: what the start loads and what the reset
// clears.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/fpu_environment.h"
#include "runtime/run_state.h"
#include "tests/support/fake_os.h"
#include "tests/support/x87_control.h"

namespace {

using test_support::CallKind;
using test_support::FakeOs;
using x87_control::load_control_word;
using x87_control::stored_control_word;
using x87_control::stored_status_word;

// The unit stores reserved bit 6 as 1 whatever was loaded; only the defined fields count.
constexpr std::uint16_t CONTROL_FIELDS = 0x1F3F;

// Each test starts from the word of a fresh run, and leaves the unit and the stored word
// as it found them. Between a load of the run's word and the restore, a test runs no
// floating-point code of its own: the word unmasks faults that the test framework may meet.
class FpuControl : public testing::Test {
 protected:
  void SetUp() override { runtime::reset_run_state(); }
  void TearDown() override {
    load_control_word(saved_control_word_);
    runtime::reset_run_state();
  }

  // Runs start_fpu_environment and gives the control word it left in the unit.
  std::uint16_t control_word_after_start() {
    runtime::start_fpu_environment();
    const std::uint16_t loaded = stored_control_word();
    restore_control_word();
    return loaded & CONTROL_FIELDS;
  }

  void restore_control_word() { load_control_word(saved_control_word_); }

 private:
  std::uint16_t saved_control_word_ = stored_control_word();
};

TEST_F(FpuControl, StartLoadsTheDefaultWordAndReadsNoSettingsElsewhere) {
  FakeOs os;
  os.settings[runtime::FPU_SETTINGS_KEY][runtime::FPU_MASK_VALUE_NAME] = 0x3F;

  EXPECT_EQ(control_word_after_start(), 0x1332);
  EXPECT_TRUE(os.calls_of(CallKind::open_settings_key).empty());
}

TEST_F(FpuControl, StartLoadsTheOverriddenWordOnPc98) {
  FakeOs os;
  os.keyboard_types[0] = 7;
  os.keyboard_types[1] = 0x0D00;
  os.settings[runtime::FPU_SETTINGS_KEY][runtime::FPU_MASK_VALUE_NAME] = 0x3F;

  EXPECT_EQ(control_word_after_start(), 0x133F);
}

TEST_F(FpuControl, ResetClearsFlagsBeforeUnmasking) {
  // A masked division by zero leaves its flag set; under the run's word that flag would
  // fault at the next waiting instruction unless the reset clears it first.
  volatile long double one = 1;
  volatile long double zero = 0;
  volatile long double quotient = one / zero;
  (void)quotient;
  ASSERT_NE(stored_status_word() & x87_control::EXCEPTION_FLAGS, 0);

  runtime::reset_fpu();
  const std::uint16_t status = stored_status_word();
  const std::uint16_t control = stored_control_word();
  restore_control_word();

  EXPECT_EQ(status & x87_control::EXCEPTION_FLAGS, 0);
  EXPECT_EQ(control & CONTROL_FIELDS, 0x1332);
}

}  // namespace
