// The start of triangle_area linked without a C library: the processor's entry point
// (arch/<processor>/process_entry.cpp), which the kernel starts with nothing set
// up but the stack, calls start_program. The run-time needs from a C library only the
// memory routines that the compiler may call (platform/memory_routines.cpp). Nothing else
// runs before main, so a run makes no system call that the program does not ask for.
#include "platform/linux/syscall.h"

int main(int argc, char** argv);

namespace {

using InitFunction = void (*)();

}  // namespace

extern "C" {

// Laid out by the linker around the static constructors of the program.
extern const InitFunction __init_array_start[] __attribute__((weak, visibility("hidden")));
extern const InitFunction __init_array_end[] __attribute__((weak, visibility("hidden")));

// Called by the entry point with the stack aligned as for any call, and with the stack
// as the kernel left it: the argument count, then the arguments, then a null pointer.
[[noreturn]] void start_program(long* process_stack) {
  for (const InitFunction* init = __init_array_start; init != __init_array_end; ++init) (*init)();
  const int argc = static_cast<int>(process_stack[0]);
  platform::kernel::sys_exit_group(main(argc, reinterpret_cast<char**>(process_stack + 1)));
}


// A pure virtual function called through a half-built object: a fault of the program.
[[noreturn]] void __cxa_pure_virtual() { platform::kernel::sys_exit_group(255); }

}  // extern "C"
