#pragma once
// The x87 floating-point environment of the run: one control word, loaded at start-up,
// at the start of fault handling and at the start of each directory's run of a run over
// many, and nowhere else. Without an x87 unit the word is
// loaded nowhere: the software arithmetic traps the exceptions that its masks leave open.
#include <cstdint>

namespace runtime {

// Bits 0 to 5 of the control word: the masks of the invalid-operation, denormal-operand,
// zero-divide, overflow, underflow and precision exceptions. A set bit masks.
constexpr std::uint16_t FPU_EXCEPTION_MASKS = 0x003F;

// Extended precision, round to nearest, and faults for invalid operation, division by
// zero and overflow; denormal operands, underflow and inexact results pass silently.
constexpr std::uint16_t DEFAULT_FPU_CONTROL = 0x1332;

// The word this run loads: DEFAULT_FPU_CONTROL, unless apply_fpu_mask_override changed
// its masks, once, at start-up before its first load.
std::uint16_t fpu_control_word();
void set_fpu_control_word(std::uint16_t word);

// The settings key and value that may override the exception masks on PC-98 systems.
constexpr char FPU_SETTINGS_KEY[] = "SOFTWARE\\TriangleArea\\Runtime";
constexpr char FPU_MASK_VALUE_NAME[] = "FPUMaskValue";

// Re-initialises the unit (empty register stack, every exception flag cleared), waits for
// it, then loads fpu_control_word(). The flags go first: a flag left set under a word
// that unmasks it would fault at the next waiting instruction. Without an x87 unit it
// clears the software arithmetic's flags.
void reset_fpu();

// True for keyboard type 7 with a sub-type whose bits 8 to 15 are 0x0D or 0x04. The
// sub-type is asked for only when the type is 7.
bool is_pc98_keyboard();

// Replaces the exception masks of the run's control word by the low six bits of the settings
// value; every other bit stays. A missing key or value changes nothing; the result of the
// query and the type of the value are not examined.
void apply_fpu_mask_override();

// Start-up: the override where it applies, then reset_fpu, then the start of the extended
// arithmetic's back end. The processor fault handler is installed before this runs.
void start_fpu_environment();

}  // namespace runtime
