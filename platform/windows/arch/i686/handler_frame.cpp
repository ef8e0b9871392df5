// The fault handler on 32-bit x86: a registration record {next, handler} in the entry
// point's frame, linked at the head of the thread's chain through %fs:0, and RtlUnwind to
// unwind the frames inside it.
#include "platform/windows/arch/i686/handler_record.h"
#include "platform/windows/handler_frame.h"

namespace platform {

namespace {

static_assert(sizeof(HandlerRecord) == sizeof(EXCEPTION_REGISTRATION_RECORD));

HandlerRecord* handler_record = nullptr;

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

}  // namespace

void set_handler_record(HandlerRecord* record) { handler_record = record; }

bool link_fault_handler() {
  if (handler_record == nullptr) return false;
  handler_record->handler = reinterpret_cast<void*>(take_exception);
  handler_record->next = chain_head();
  set_chain_head(handler_record);
  return true;
}

// Takes the record off the chain when it is the head; were it not, the handler stays
// linked but declines every exception.
void unlink_fault_handler() {
  if (handler_record != nullptr && chain_head() == handler_record) {
    set_chain_head(handler_record->next);
  }
}

// RtlUnwind returns to its caller here, in the handler's frame on top of the faulting
// stack, with the chain's head at the record.
void unwind_to_handler_frame(void* frame, EXCEPTION_RECORD* exception, CONTEXT*, void*) {
  unwind_to(static_cast<HandlerRecord*>(frame), exception);
  hand_over_fault();
}

}  // namespace platform
