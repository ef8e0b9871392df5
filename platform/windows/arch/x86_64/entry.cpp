// The entry point of the program linked without a C run-time on x86-64 (`start`): its
// frame holds the fault handler for the whole run; it then starts the program.
#include "platform/windows/arch/x86_64/handler_entry.h"

extern "C" [[noreturn]] void run_program();

HANDLER_ENTRY(start, run_program);
