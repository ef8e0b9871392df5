#pragma once
// The x87 unit's control and status words, for the tests, references and fuzz targets that
// run code under a chosen control word. Header only, so that any harness can use it.
//
// Only load_control_word exists on every processor: without an x87 unit there is no word
// to load, and it does nothing.
#include <cstdint>

namespace x87_control {

// Every exception masked, 64-bit precision, rounding to nearest: the word a process
// starts with, under which no exception faults.
constexpr std::uint16_t ALL_MASKED = 0x037F;
// Bits 0 to 5 of the status word: the flags of the exceptions raised since the last clear.
constexpr std::uint16_t EXCEPTION_FLAGS = 0x003F;

#if defined(__x86_64__) || defined(__i386__)

// Clears the exception flags, so that none left set faults under the new word, then loads
// `word`.
inline void load_control_word(std::uint16_t word) {
  asm volatile("fnclex\n\tfldcw %0" : : "m"(word));
}

inline std::uint16_t stored_control_word() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

inline std::uint16_t stored_status_word() {
  std::uint16_t word;
  asm volatile("fnstsw %0" : "=m"(word));
  return word;
}

// Re-initialises the unit (empty register stack, every flag clear) and loads `word`.
inline void reset_unit(std::uint16_t word) {
  asm volatile("fninit\n\tfldcw %0"
               :
               : "m"(word)
               : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}

// Computes under `word` for its lifetime, from a re-initialised unit; puts the word it
// found back at its end, with the flags cleared.
class ControlWordScope {
 public:
  explicit ControlWordScope(std::uint16_t word) : saved_(stored_control_word()) {
    reset_unit(word);
  }
  ~ControlWordScope() { load_control_word(saved_); }
  ControlWordScope(const ControlWordScope&) = delete;
  ControlWordScope& operator=(const ControlWordScope&) = delete;

 private:
  std::uint16_t saved_;
};

#else

inline void load_control_word(std::uint16_t) {}

#endif

}  // namespace x87_control
