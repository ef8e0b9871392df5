// The entry point of the programs linked with the C run-time on x86-64 (the hosted
// program and the tests): its frame holds the fault handler, then it starts the C run-time
// as the system would have started it.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/windows/arch/x86_64/handler_entry.h"

extern "C" {

// The C run-time's own entry point.
int mainCRTStartup();

[[noreturn]] void run_with_c_runtime() { ExitProcess(static_cast<UINT>(mainCRTStartup())); }

}  // extern "C"

HANDLER_ENTRY(start_with_handler_frame, run_with_c_runtime);
