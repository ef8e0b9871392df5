#pragma once
// The record by which the fault handler is linked into the thread's chain of exception
// handlers. The system accepts only records that lie on the thread's own stack, so the
// record lives in the frame of the entry point: that frame lasts for the whole run and
// lies outside every frame that links a handler of its own later.

namespace platform {

// The system's registration record: the next record of the chain, and the handler.
struct HandlerRecord {
  HandlerRecord* next;
  void* handler;
};

// Called by the entry point, before anything else runs, with a record in its own frame.
void set_handler_record(HandlerRecord* record);

}  // namespace platform
