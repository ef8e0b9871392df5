/*
 * Clears x87 exception flags before fldcw, lest newly unmasked ones trap.
 */
#include "fuzz/fpu_control.h"

namespace fuzz {

void load_control_word(std::uint16_t word) { asm volatile("fnclex\n\tfldcw %0" : : "m"(word)); }

}  // namespace fuzz
