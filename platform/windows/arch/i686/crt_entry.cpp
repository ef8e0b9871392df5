// The entry point of the Windows programs linked with the C run-time (the hosted program
// and the tests): it gives the fault handler its record in a frame of its own, then starts
// the C run-time as the system would have started it.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/windows/arch/i686/handler_record.h"

extern "C" {

// The C run-time's own entry point; it ends the process itself.
int mainCRTStartup();

[[noreturn, gnu::force_align_arg_pointer]] void __stdcall start_with_handler_record() {
  platform::HandlerRecord record{};
  platform::set_handler_record(&record);
  ExitProcess(static_cast<UINT>(mainCRTStartup()));
}

}  // extern "C"
