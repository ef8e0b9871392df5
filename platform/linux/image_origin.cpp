#include "platform/image_origin.h"

// The executable's own header, the first byte of its image, placed there by the linker.
extern "C" const char __ehdr_start[];

namespace platform {

std::uintptr_t image_origin() { return reinterpret_cast<std::uintptr_t>(__ehdr_start); }

}  // namespace platform
