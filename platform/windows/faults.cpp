// Processor faults on Windows arrive as exceptions through the thread's exception
// handlers. The handler lives in the entry point's frame, outside every handler linked in
// later, and sees every exception that none of them takes. It clears the x87 unit's
// pending exceptions, unwinds the frames inside its own, and hands the exception's code
// and address to the receiver, which does not return. The codes are the system's own: no
// mapping is needed.
#include "platform/processor_faults.h"
#include "platform/windows/handler_frame.h"
#include "platform/windows/stack_guard.h"

namespace platform {

namespace {

static_assert(STATUS_FLOAT_INVALID_OPERATION == EXCEPTION_FLT_INVALID_OPERATION &&
              STATUS_STACK_OVERFLOW == EXCEPTION_STACK_OVERFLOW &&
              STATUS_ACCESS_VIOLATION == EXCEPTION_ACCESS_VIOLATION);

FaultReceiver fault_receiver = nullptr;
volatile bool handler_installed = false;
bool handler_linked = false;

// The exception taken, kept across the unwind, which leaves the handler's frame behind.
FaultCode taken_code = 0;
const void* taken_address = nullptr;

constexpr DWORD UNWINDING = EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND;

}  // namespace

void install_fault_handler(FaultReceiver receiver) {
  fault_receiver = receiver;
  handler_linked = link_fault_handler();
  handler_installed = handler_linked;
}

void remove_fault_handler() {
  handler_installed = false;
  unlink_fault_handler();
}

bool fault_handler_installed() { return handler_installed; }

// The handler stopped taking exceptions when it took one; its frame is still the entry
// point's and still outside every other. A stack overflow spent the stack's guard page,
// without which the next one would not be raised.
void restore_fault_handling() {
  if (taken_code == EXCEPTION_STACK_OVERFLOW) {
    restore_stack_guard();
    taken_code = 0;
  }
  handler_installed = handler_linked;
}

// With no handler of the program's own, the system ends the process with the code as its
// exit status, as for an x87 invalid operation.
void raise_unhandled_arithmetic_fault() {
  RaiseException(STATUS_FLOAT_INVALID_OPERATION, 0, 0, nullptr);
}

}  // namespace platform

extern "C" {

EXCEPTION_DISPOSITION take_exception(EXCEPTION_RECORD* exception, void* frame, CONTEXT* context,
                                     void* dispatcher_context) {
  using namespace platform;
  if ((exception->ExceptionFlags & UNWINDING) != 0 || !handler_installed) {
    return ExceptionContinueSearch;
  }
  // An unmasked x87 exception still pending would fault again at the first waiting
  // instruction of the unwind.
  asm volatile("fnclex");
  handler_installed = false;  // a fault while the run ends goes to the system
  taken_code = exception->ExceptionCode;
  taken_address = exception->ExceptionAddress;
  unwind_to_handler_frame(frame, exception, context, dispatcher_context);
}

// A receiver that declines (the run had begun to end) returns: the exception goes to the
// system again, which no handler of the program's takes any more, and ends the process
// with its code as the exit status.
void hand_over_fault() {
  platform::fault_receiver(platform::taken_code, platform::taken_address);
  RaiseException(platform::taken_code, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  ExitProcess(platform::taken_code);
}

}  // extern "C"
