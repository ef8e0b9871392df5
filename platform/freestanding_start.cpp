// The start of triangle_area linked without a C library: the processor's entry point
// (platform/arch/<processor>/process_entry.cpp), which the kernel starts with nothing set
// up but the stack, calls start_program. The run-time needs from a C library only the
// memory routines that the compiler may call; they are here too. Nothing else runs before
// main, so a run makes no system call that the program does not ask for.
#include <cstddef>

#include "platform/linux_syscall.h"

int main();

namespace {

using InitFunction = void (*)();

}  // namespace

extern "C" {

// Laid out by the linker around the static constructors of the program.
extern const InitFunction __init_array_start[] __attribute__((weak, visibility("hidden")));
extern const InitFunction __init_array_end[] __attribute__((weak, visibility("hidden")));

// Called by the entry point with the stack aligned as for any call.
[[noreturn]] void start_program() {
  for (const InitFunction* init = __init_array_start; init != __init_array_end; ++init) (*init)();
  platform::kernel::sys_exit_group(main());
}

void* memcpy(void* destination, const void* source, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  while (count-- > 0) *to++ = *from++;
  return destination;
}

void* memmove(void* destination, const void* source, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  if (to < from) return memcpy(destination, source, count);
  while (count-- > 0) to[count] = from[count];
  return destination;
}

void* memset(void* destination, int byte, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  while (count-- > 0) *to++ = static_cast<unsigned char>(byte);
  return destination;
}

int memcmp(const void* left, const void* right, std::size_t count) {
  const auto* a = static_cast<const unsigned char*>(left);
  const auto* b = static_cast<const unsigned char*>(right);
  for (; count > 0; --count, ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
  }
  return 0;
}

// A pure virtual function called through a half-built object: a fault of the program.
[[noreturn]] void __cxa_pure_virtual() { platform::kernel::sys_exit_group(255); }

}  // extern "C"
