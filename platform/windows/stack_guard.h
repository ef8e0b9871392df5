#pragma once
// The guard page of the calling thread's stack, which the system spends on a stack
// overflow: the pages it guarded become plain ones, and a later overflow in the same
// process would run off the stack's end unseen instead of raising another.
//
// Include after the platform's own headers: the system's headers define as macros the
// names that the platform's fault codes give as constants.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform {

// Puts a guard page back below the caller's frame where the stack has none left, at the
// place where the system raises the next overflow with the thread's guaranteed room below
// it, as it raised the first. Nothing where a guard page is still there.
void restore_stack_guard();

}  // namespace platform
