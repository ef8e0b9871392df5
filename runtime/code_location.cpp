#include "runtime/code_location.h"

// The first byte of the executable's image, placed by the linker.
extern "C" const char __ehdr_start[];

namespace runtime {

std::uint32_t code_location(const void* address) {
  const auto offset = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                                 reinterpret_cast<std::uintptr_t>(__ehdr_start));
  return offset != 0 ? offset : 1;
}

}  // namespace runtime
