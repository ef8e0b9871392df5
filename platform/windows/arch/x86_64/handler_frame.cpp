// The fault handler on x86-64: named in the unwind information of the entry point's frame
// (handler_entry.h), so that the system's exception dispatch reaches it after every frame
// inside; RtlUnwindEx unwinds those frames and goes on in the entry point's frame at the
// place its unwind information gives.
#include "platform/windows/handler_frame.h"

extern "C" {
bool entry_gave_handler_frame = false;
}

namespace platform {

bool link_fault_handler() { return entry_gave_handler_frame; }

// The unwind information of the entry point is part of the image: the handler stays
// named there and declines every exception from here on.
void unlink_fault_handler() {}

void unwind_to_handler_frame(void* frame, EXCEPTION_RECORD* exception, CONTEXT* context,
                             void* dispatcher_context) {
  auto* dispatch = static_cast<DISPATCHER_CONTEXT*>(dispatcher_context);
  const DWORD after_unwind = *static_cast<const DWORD*>(dispatch->HandlerData);
  RtlUnwindEx(frame, reinterpret_cast<void*>(dispatch->ImageBase + after_unwind), exception,
              nullptr, context, dispatch->HistoryTable);
  __builtin_unreachable();  // the unwind goes on in the entry point's frame
}

}  // namespace platform
