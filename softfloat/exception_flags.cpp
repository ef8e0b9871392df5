#include "softfloat/exception_flags.h"

// A program without a C library has no thread-local storage set up, and one thread: it
// builds the library with SOFTFLOAT_SINGLE_THREADED, and the flags are plain static data.
#if defined(SOFTFLOAT_SINGLE_THREADED)
#define SOFTFLOAT_THREAD_LOCAL
#else
#define SOFTFLOAT_THREAD_LOCAL thread_local
#endif

namespace softfloat {

namespace {

Traps current_traps = {0, nullptr};

SOFTFLOAT_THREAD_LOCAL ExceptionFlags sticky_flags = 0;

}  // namespace

Traps traps() { return current_traps; }

void set_traps(Traps traps) { current_traps = traps; }

ExceptionFlags exception_flags() { return sticky_flags; }

void clear_exception_flags() { sticky_flags = 0; }

void raise_flags(ExceptionFlags raised, const void* operation) {
  sticky_flags |= raised;
  const ExceptionFlags trapped = raised & current_traps.enabled;
  if (trapped != 0 && current_traps.handler != nullptr) current_traps.handler(trapped, operation);
}

}  // namespace softfloat
