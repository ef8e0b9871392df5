#pragma once
// The calls of the Linux layer, made directly: the kernel's own system calls
// (platform/linux/syscall.h) and no C library, for the processors with a folder of their own
// in platform/linux/arch/. platform/linux/libc/system_calls.h makes the same calls, under
// the same names, through the C library. Each gives the kernel's result: a value >= 0, or
// -errno; none retries.
#include <signal.h>
#include <ucontext.h>

#include <cstddef>

#include "platform/linux/syscall.h"

namespace platform::system {

// The flags of open, the file type bits of a mode, and the file calls and the exit: the
// kernel's own.
using namespace kernel;

using SignalAction = KernelSignalAction;
using SignalHandler = void (*)(int signal, siginfo_t* info, void* context);

// Runs `handler` on the signal stack with the signal's information and context, with the
// `blocked` signals held back while it runs. It returns into the kernel through our own
// restorer, which x86-64 requires.
inline SignalAction handling_action(SignalHandler handler, const int* blocked, int count) {
  SignalAction action = {};
  action.handler = reinterpret_cast<void*>(handler);
  action.flags = SIGNAL_INFO | SIGNAL_ON_STACK | SIGNAL_RESTORER;
  action.restorer = return_from_signal;
  for (int i = 0; i < count; ++i) action.mask |= signal_bit(blocked[i]);
  return action;
}

inline SignalAction ignoring_action() {
  SignalAction ignore = {};
  ignore.handler = SIGNAL_IGNORE;
  ignore.flags = SIGNAL_RESTORER;
  ignore.restorer = return_from_signal;
  return ignore;
}

inline long set_signal_action(int signal, const SignalAction* action, SignalAction* previous) {
  return sys_rt_sigaction(signal, action, previous);
}

inline long set_signal_stack(void* base, std::size_t size) {
  const KernelSignalStack stack = {base, 0, size};
  return sys_sigaltstack(&stack);
}

// The signal mask that a signal handler's context says the interrupted code ran with,
// and its restoring. The kernel's mask is the first 64 bits of the context's.
using SignalMask = SignalSet;
inline SignalMask interrupted_signal_mask(const ucontext_t& context) {
  SignalMask mask;
  __builtin_memcpy(&mask, &context.uc_sigmask, sizeof mask);
  return mask;
}
inline long set_signal_mask(const SignalMask& mask) {
  return sys_rt_sigprocmask(SIGNAL_MASK_SET, &mask);
}

inline long signal_self(int signal) { return sys_kill(sys_getpid(), signal); }

}  // namespace platform::system
