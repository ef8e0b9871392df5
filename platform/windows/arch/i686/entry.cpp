// The entry point of the program linked without a C run-time on 32-bit x86 (`_start@0`):
// it gives the fault handler its registration record in its own frame, which lasts for
// the whole run, then starts the program.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/windows/arch/i686/handler_record.h"

extern "C" {

[[noreturn]] void run_program();

// The system calls the entry point with the stack aligned only to 4 bytes.
[[noreturn, gnu::force_align_arg_pointer]] void __stdcall start() {
  platform::HandlerRecord record{};
  platform::set_handler_record(&record);
  run_program();
}

}  // extern "C"
