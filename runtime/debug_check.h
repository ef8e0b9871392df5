#pragma once
// A precondition checked in debug builds only. A failed check stops the process at once
// with a trap: the run-time has no library at hand to print a message, and a trap shows
// the failing place to a debugger or a sanitizer's report. Release builds compile it out.
#if defined(NDEBUG)
#define RUNTIME_DEBUG_CHECK(condition) static_cast<void>(0)
#else
#define RUNTIME_DEBUG_CHECK(condition) ((condition) ? static_cast<void>(0) : __builtin_trap())
#endif
