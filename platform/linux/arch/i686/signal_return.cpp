// The restorer of every signal action: a handler that returns comes here, and the kernel
// restores the interrupted context. The handler's return has popped the restorer's own
// address, so the stack pointer is where rt_sigreturn looks for the signal frame: nothing
// may move it before the call. Without a restorer the kernel would return through the
// vDSO; the actions keep one restorer on every processor.
#include "platform/linux/syscall.h"

asm(R"(
  .text
  .global return_from_signal
  .type return_from_signal, @function
return_from_signal:
  movl $173, %eax
  int $0x80
  hlt
  .size return_from_signal, . - return_from_signal
)");

static_assert(platform::kernel::SYS_RT_SIGRETURN == 173, "the number in the instruction above");
