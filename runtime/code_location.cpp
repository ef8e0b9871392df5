/*
 * Turns a code address into its shown offset: 0x401234 with origin 0x400000 gives 0x1234, the
 * origin itself 1.
 */
#include "runtime/code_location.h"

#include "platform/image_origin.h"

namespace runtime {

std::uint32_t code_location(const void* address) {
  const auto offset = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                                 platform::image_origin());
  return offset != 0 ? offset : 1;
}

}  // namespace runtime
