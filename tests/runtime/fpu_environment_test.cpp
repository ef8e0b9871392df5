/*
 * Checks against a fake system how a settings value alters the stored control word and which
 * keyboard answers count as PC-98. Both tests walk a table and build a new FakeOs per row, so the
 * call counts they compare belong to that row alone. The stored word outlives a row, which is why
 * the override test resets it before applying the next value.
 */
#include "runtime/fpu_environment.h"
#include "runtime/run_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "tests/support/fake_os.h"

namespace {

using test_support::CallKind;
using test_support::FakeOs;

// Each test starts from the word of a fresh run and leaves it so.
class FpuEnvironment : public testing::Test {
 protected:
  void SetUp() override { runtime::reset_run_state(); }
  void TearDown() override { runtime::reset_run_state(); }
};

struct OverrideCase {
  const char* name;
  bool key_exists;
  std::optional<std::uint32_t> value;
  std::uint16_t control_word;
};

// The low six bits of the value replace those of the default word 0x1332. Clearing them gives
// 0x1300, so 0x1FF, cut to 0x3F, yields 0x133F, while 0x40 and 0xFFFFFFC0 are cut to 0.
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
    // The unrelated entry makes the key exist without the mask value, which the missing-value row
    // needs.
    if (c.key_exists) os.settings[runtime::FPU_SETTINGS_KEY]["Other"] = 0x3F;
    if (c.value) os.settings[runtime::FPU_SETTINGS_KEY][runtime::FPU_MASK_VALUE_NAME] = *c.value;
    runtime::reset_run_state();

    runtime::apply_fpu_mask_override();

    EXPECT_EQ(runtime::fpu_control_word(), c.control_word);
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

// Bits 8 to 15 of 0x000D are 0 and those of -1 are 0xFF, so neither matches 0x0D or 0x04.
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

}  // namespace
