#pragma once
#include <cstdint>

namespace runtime {

// A code address as it is shown in a run-time error message: its offset from the
// platform's image origin, so that one point of the program shows the same location in
// every run whatever address the loader chose. Kept to 32 bits, and never 0, since 0
// means that no message is due.
std::uint32_t code_location(const void* address);

}  // namespace runtime
