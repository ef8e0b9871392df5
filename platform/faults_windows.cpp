// Processor faults on Windows arrive as exceptions through the thread's chain of exception
// handlers. The handler is linked in first at start-up, through the record in the entry
// point's frame, so that it lies outside every handler linked in later and sees every
// exception that none of them takes. It clears the x87 unit's pending exceptions, unwinds
// the frames inside its own, and hands the exception's code and address to the receiver,
// which does not return. The codes are the system's own: no mapping is needed.
#include "platform/handler_record_windows.h"
#include "platform/processor_faults.h"

// After the platform's own headers, which name the exception codes as constants: the
// system's headers define the same names as macros.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform {

namespace {

static_assert(sizeof(HandlerRecord) == sizeof(EXCEPTION_REGISTRATION_RECORD));
static_assert(STATUS_FLOAT_INVALID_OPERATION == EXCEPTION_FLT_INVALID_OPERATION &&
              STATUS_STACK_OVERFLOW == EXCEPTION_STACK_OVERFLOW &&
              STATUS_ACCESS_VIOLATION == EXCEPTION_ACCESS_VIOLATION);

HandlerRecord* handler_record = nullptr;
FaultReceiver fault_receiver = nullptr;
volatile bool handler_installed = false;

// The head of the calling thread's chain, at offset 0 of its information block.
HandlerRecord* chain_head() {
  HandlerRecord* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

void set_chain_head(HandlerRecord* head) {
  asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory");
}

struct UnwindArguments {
  void* target_frame;
  void* target_instruction;  // unused on x86: the unwind returns to its caller
  EXCEPTION_RECORD* exception;
  void* return_value;
};

// Unwinds every frame inside `frame`, calling their handlers, and leaves `frame` at the
// head of the chain. Older systems return from the unwind with ebx, esi, edi and even ebp
// changed, so every one of them is given up or kept on the stack around the call.
void unwind_to(HandlerRecord* frame, EXCEPTION_RECORD* exception) {
  UnwindArguments arguments = {frame, nullptr, exception, nullptr};
  void* scratch;
  asm volatile(
      "pushl %%ebp\n\t"
      "pushl 12(%%eax)\n\t"
      "pushl 8(%%eax)\n\t"
      "pushl 4(%%eax)\n\t"
      "pushl (%%eax)\n\t"
      "call _RtlUnwind@16\n\t"
      "popl %%ebp"
      : "=a"(scratch)
      : "a"(&arguments)
      : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
}

constexpr DWORD UNWINDING = EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND;

extern "C" EXCEPTION_DISPOSITION __cdecl take_exception(EXCEPTION_RECORD* exception, void* frame,
                                                        CONTEXT*, void*) {
  if ((exception->ExceptionFlags & UNWINDING) != 0 || !handler_installed) {
    return ExceptionContinueSearch;
  }
  // An unmasked x87 exception still pending would fault again at the first waiting
  // instruction of the unwind.
  asm volatile("fnclex");
  unwind_to(static_cast<HandlerRecord*>(frame), exception);
  handler_installed = false;  // a fault while the run ends goes to the system
  fault_receiver(exception->ExceptionCode, exception->ExceptionAddress);
  return ExceptionContinueSearch;  // not reached: the receiver does not return
}

}  // namespace

void set_handler_record(HandlerRecord* record) { handler_record = record; }

// Without a record from the entry point there is no frame to link: every fault then goes
// to the system.
void install_fault_handler(FaultReceiver receiver) {
  fault_receiver = receiver;
  if (handler_record == nullptr) return;
  handler_record->handler = reinterpret_cast<void*>(take_exception);
  handler_record->next = chain_head();
  set_chain_head(handler_record);
  handler_installed = true;
}

// Takes the record off the chain when it is the head; were it not, the handler stays
// linked but declines every exception from here on.
void remove_fault_handler() {
  handler_installed = false;
  if (handler_record != nullptr && chain_head() == handler_record) {
    set_chain_head(handler_record->next);
  }
}

bool fault_handler_installed() { return handler_installed; }

// With no handler of the program's own, the system ends the process with the code as its
// exit status, as for an x87 invalid operation.
void raise_unhandled_arithmetic_fault() {
  RaiseException(STATUS_FLOAT_INVALID_OPERATION, 0, 0, nullptr);
}

}  // namespace platform
