// The exception-mask override of PC-98 systems. Elsewhere the keyboard type rules it out
// and the settings store is never read.
#include "platform/os.h"
#include "runtime/fpu_environment.h"

namespace runtime {

namespace {

constexpr std::int32_t KEYBOARD_TYPE = 0;
constexpr std::int32_t KEYBOARD_SUBTYPE = 1;
constexpr std::int32_t PC98_KEYBOARD_TYPE = 7;
constexpr std::uint32_t PC98_SUBTYPES[] = {0x0D, 0x04};  // bits 8 to 15 of the sub-type

}  // namespace

bool is_pc98_keyboard() {
  platform::Os& os = platform::os();
  if (os.keyboard_type(KEYBOARD_TYPE) != PC98_KEYBOARD_TYPE) return false;
  const std::uint32_t subtype =
      (static_cast<std::uint32_t>(os.keyboard_type(KEYBOARD_SUBTYPE)) >> 8) & 0xFF;
  for (const std::uint32_t pc98 : PC98_SUBTYPES) {
    if (subtype == pc98) return true;
  }
  return false;
}

void apply_fpu_mask_override() {
  // Preset with the current word, so that a missing key or value leaves the masks as they are.
  const std::uint16_t word = fpu_control_word();
  std::uint32_t value = word;
  platform::Os& os = platform::os();
  if (os.open_settings_key(FPU_SETTINGS_KEY)) {
    os.query_settings_value(FPU_MASK_VALUE_NAME, &value);
    os.close_settings_key();
  }
  set_fpu_control_word(
      static_cast<std::uint16_t>((word & ~FPU_EXCEPTION_MASKS) | (value & FPU_EXCEPTION_MASKS)));
}

}  // namespace runtime
