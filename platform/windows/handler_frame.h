#pragma once
// How the fault handler of faults.cpp lives in the frame of the entry point, the frame that
// lasts for the whole run and lies outside every other: each processor links it and
// unwinds to it in its own way (arch/<processor>/handler_frame.cpp).
//
// Include after the platform's own headers: the system's headers define as macros the
// names that the platform's fault codes give as constants.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform {

// Makes the handler the outermost of the calling thread's, from here on. False when the
// program did not start at an entry point that gave the handler a frame: every fault then
// goes to the system.
bool link_fault_handler();
// Takes the handler off the thread's handlers where the processor's chain allows it; the
// handler declines every exception from here on in any case.
void unlink_fault_handler();
// Unwinds every frame inside the handler's `frame`, calling their handlers for the unwind,
// then calls hand_over_fault() in the handler's frame. The arguments are those that the
// system gave the handler.
[[noreturn]] void unwind_to_handler_frame(void* frame, EXCEPTION_RECORD* exception,
                                          CONTEXT* context, void* dispatcher_context);

}  // namespace platform

extern "C" {

// The handler that each entry point's frame names.
EXCEPTION_DISPOSITION take_exception(EXCEPTION_RECORD* exception, void* frame, CONTEXT* context,
                                     void* dispatcher_context);
// Hands the exception that take_exception took to the receiver; does not return.
[[noreturn]] void hand_over_fault();

}  // extern "C"
