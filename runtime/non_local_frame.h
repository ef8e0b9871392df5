#pragma once
// A frame to come back to from deeper frames, as the compiler's non-local goto keeps it:
// the frame pointer, the resume address, the stack pointer and two words of its own. It
// costs no system call either way, and keeps no signal mask: the caller owns the mask.
//
// KEEP_FRAME(frame) must stand in the function whose frame is kept, since the goto comes
// back into that function's own frame; it gives 0 as it is passed, 1 on each return.
// return_to_frame is valid only while that function has not returned; it is never inlined,
// so that it never stands in the function whose frame it goes back to.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace runtime {

struct NonLocalFrame {
  void* words[5];
};

#define KEEP_FRAME(frame) __builtin_setjmp((frame).words)

[[noreturn, gnu::noinline]] inline void return_to_frame(NonLocalFrame& frame) {
#if defined(__SANITIZE_ADDRESS__)
  __asan_handle_no_return();  // the frames left behind keep no poisoned stack
#endif
  __builtin_longjmp(frame.words, 1);
}

}  // namespace runtime
