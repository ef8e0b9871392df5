// The fault handler on x86-64: named in the unwind information of the entry point's frame
// (handler_entry.h), so that the system's exception dispatch reaches it after every frame
// inside; RtlUnwindEx unwinds those frames and goes on in the entry point's frame at the
// place its unwind information gives.
#include "platform/windows/handler_frame.h"

#include <cstdint>

extern "C" {
bool entry_gave_handler_frame = false;
unsigned long long fault_stack_pointer = 0;
}

namespace platform {

namespace {

// What the exception dispatch, the handler and RtlUnwindEx need of the stack after an
// overflow: the dispatch runs on the thread's own stack, and each of its steps keeps a
// copy of the processor's context there. Without the guarantee the system keeps too
// little room below the guard page for the unwind.
constexpr ULONG OVERFLOW_STACK_GUARANTEE = 32 << 10;

}  // namespace

// A guard page above the guaranteed room, where the system has committed the whole stack
// at the start (as Wine does for the main thread) and kept a single guard page at its end.
void guard_above_the_guarantee() {
  const char on_the_stack = 0;
  MEMORY_BASIC_INFORMATION stack;
  if (VirtualQuery(&on_the_stack, &stack, sizeof stack) == 0) return;
  constexpr std::uintptr_t PAGE = 4096;
  auto* page = static_cast<char*>(stack.AllocationBase) + 2 * PAGE + OVERFLOW_STACK_GUARANTEE;
  DWORD old_protection;
  VirtualProtect(page, PAGE, PAGE_READWRITE | PAGE_GUARD, &old_protection);
}

bool link_fault_handler() {
  if (!entry_gave_handler_frame) return false;
  ULONG guarantee = OVERFLOW_STACK_GUARANTEE;
  SetThreadStackGuarantee(&guarantee);
  guard_above_the_guarantee();
  return true;
}

// The unwind information of the entry point is part of the image: the handler stays
// named there and declines every exception from here on.
void unlink_fault_handler() {}

void unwind_to_handler_frame(void* frame, EXCEPTION_RECORD* exception, CONTEXT* context,
                             void* dispatcher_context) {
  fault_stack_pointer =
      exception->ExceptionCode == EXCEPTION_STACK_OVERFLOW ? 0 : context->Rsp;
  auto* dispatch = static_cast<DISPATCHER_CONTEXT*>(dispatcher_context);
  const DWORD after_unwind = *static_cast<const DWORD*>(dispatch->HandlerData);
  RtlUnwindEx(frame, reinterpret_cast<void*>(dispatch->ImageBase + after_unwind), exception,
              nullptr, context, dispatch->HistoryTable);
  __builtin_unreachable();  // the unwind goes on in the entry point's frame
}

}  // namespace platform
