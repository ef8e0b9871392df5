#include "runtime/fpu_environment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "tests/support/fake_os.h"

namespace {

using test_support::CallKind;
using test_support::FakeOs;

// The unit stores reserved bit 6 as 1 whatever was loaded; only the defined fields count.
constexpr std::uint16_t CONTROL_FIELDS = 0x1F3F;

std::uint16_t stored_control_word() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

std::uint16_t stored_status_word() {
  std::uint16_t word;
  asm volatile("fnstsw %0" : "=m"(word));
  return word;
}

void load_control_word(std::uint16_t word) { asm volatile("fnclex\n\tfldcw %0" : : "m"(word)); }

// Each test starts from the word of a fresh run, and leaves the unit and the stored word
// as it found them. Between a load of the run's word and the restore, a test runs no
// floating-point code of its own: the word unmasks faults that the test framework may meet.
class FpuEnvironment : public testing::Test {
 protected:
  void SetUp() override { runtime::DEFAULT_FPU_CONTROL = 0x1332; }
  void TearDown() override {
    load_control_word(saved_control_word_);
    runtime::DEFAULT_FPU_CONTROL = 0x1332;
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

struct OverrideCase {
  const char* name;
  bool key_exists;
  std::optional<std::uint32_t> value;
  std::uint16_t control_word;
};

constexpr OverrideCase OVERRIDE_CASES[] = {
    {"all masked", true, 0x3F, 0x133F},
    {"bits above the masks are ignored", true, 0x1FF, 0x133F},
    {"0x40 acts as 0", true, 0x40, 0x1300},
    {"only the low six bits of the value count", true, 0xFFFFFFC0, 0x1300},
    {"missing value", true, std::nullopt, 0x1332},
    {"missing key", false, std::nullopt, 0x1332},
};

TEST_F(FpuEnvironment, MaskOverrideChangesOnlyTheMaskBits) {
  for (const OverrideCase& c : OVERRIDE_CASES) {
    SCOPED_TRACE(c.name);
    FakeOs os;
    if (c.key_exists) os.settings[runtime::FPU_SETTINGS_KEY]["Other"] = 0x3F;
    if (c.value) os.settings[runtime::FPU_SETTINGS_KEY][runtime::FPU_MASK_VALUE_NAME] = *c.value;
    runtime::DEFAULT_FPU_CONTROL = 0x1332;

    runtime::apply_fpu_mask_override();

    EXPECT_EQ(runtime::DEFAULT_FPU_CONTROL, c.control_word);
    // The key is closed exactly when it was opened, value or no value.
    const std::size_t opened = c.key_exists ? 1 : 0;
    EXPECT_EQ(os.calls_of(CallKind::query_settings_value).size(), opened);
    EXPECT_EQ(os.calls_of(CallKind::close_settings_key).size(), opened);
  }
}

struct KeyboardCase {
  std::int32_t type;
  std::int32_t subtype;
  bool pc98;
};

constexpr KeyboardCase KEYBOARD_CASES[] = {
    {7, 0x0D00, true},  {7, 0x0400, true},  {7, 0x7F0D01, true},  // only bits 8 to 15 count
    {7, 0x000D, false}, {7, 0x0500, false}, {7, -1, false},
    {4, 0x0D00, false}, {0, 0x0400, false},
};

TEST_F(FpuEnvironment, Pc98KeyboardIsTypeSevenWithSubtype0D00Or0400) {
  for (const KeyboardCase& c : KEYBOARD_CASES) {
    SCOPED_TRACE(testing::Message()
                 << "type " << c.type << " sub-type 0x" << std::hex << c.subtype);
    FakeOs os;
    os.keyboard_types[0] = c.type;
    os.keyboard_types[1] = c.subtype;

    EXPECT_EQ(runtime::is_pc98_keyboard(), c.pc98);

    // The sub-type is asked for only on a keyboard of type 7.
    EXPECT_EQ(os.calls_of(CallKind::keyboard_type).size(), c.type == 7 ? 2u : 1u);
  }
}

TEST_F(FpuEnvironment, StartLoadsTheDefaultWordAndReadsNoSettingsElsewhere) {
  FakeOs os;
  os.settings[runtime::FPU_SETTINGS_KEY][runtime::FPU_MASK_VALUE_NAME] = 0x3F;

  EXPECT_EQ(control_word_after_start(), 0x1332);
  EXPECT_TRUE(os.calls_of(CallKind::open_settings_key).empty());
}

TEST_F(FpuEnvironment, StartLoadsTheOverriddenWordOnPc98) {
  FakeOs os;
  os.keyboard_types[0] = 7;
  os.keyboard_types[1] = 0x0D00;
  os.settings[runtime::FPU_SETTINGS_KEY][runtime::FPU_MASK_VALUE_NAME] = 0x3F;

  EXPECT_EQ(control_word_after_start(), 0x133F);
}

TEST_F(FpuEnvironment, ResetClearsFlagsBeforeUnmasking) {
  // A masked division by zero leaves its flag set; under the run's word that flag would
  // fault at the next waiting instruction unless the reset clears it first.
  volatile long double one = 1;
  volatile long double zero = 0;
  volatile long double quotient = one / zero;
  (void)quotient;
  ASSERT_NE(stored_status_word() & 0x3F, 0);

  runtime::reset_fpu();
  const std::uint16_t status = stored_status_word();
  const std::uint16_t control = stored_control_word();
  restore_control_word();

  EXPECT_EQ(status & 0x3F, 0);
  EXPECT_EQ(control & CONTROL_FIELDS, 0x1332);
}

}  // namespace
