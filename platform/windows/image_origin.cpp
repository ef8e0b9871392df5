#include "platform/image_origin.h"

namespace platform {

// Every program of the build is linked to load at its preferred base: an address is its
// own location.
std::uintptr_t image_origin() { return 0; }

}  // namespace platform
