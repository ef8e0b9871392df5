#pragma once
#include <cstdint>

namespace platform {

// The address that code locations count from: the first byte of the executable's image
// where the loader may place it anywhere, so that one point of the program has the same
// location in every run; 0 where the image always lies at its own fixed address.
std::uintptr_t image_origin();

}  // namespace platform
