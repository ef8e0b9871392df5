#include "fuzz/fpu_control.h"

namespace fuzz {

void load_control_word(std::uint16_t) {}

}  // namespace fuzz
