// Processor faults arrive as signals. The handler runs on a stack of its own, so that an
// overflow of the main stack still reaches it; it resets the floating-point unit, leaves
// the signal context for the frame of run_guarded, and the run ends there through
// terminate_with_run_error. It never returns into the faulting code: for most faults that
// would only run the faulting instruction again.
//
// Only system calls and compiler built-ins are used: the program may be linked without a
// C library.
#include <signal.h>
#include <ucontext.h>

#include <cstdint>

#include "platform/linux_syscall.h"
#include "signal_context_arch.h"
#include "runtime/code_location.h"
#include "runtime/fault_table.h"
#include "runtime/fpu_environment.h"
#include "runtime/processor_faults.h"
#include "runtime/run_error.h"
#include "runtime/signal_faults_linux.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace runtime {

namespace {

namespace k = platform::kernel;

// The signals that carry processor faults, and control-C.
constexpr int FAULT_SIGNALS[] = {SIGFPE, SIGSEGV, SIGILL, SIGBUS, SIGTRAP, SIGINT};
constexpr int FAULT_SIGNAL_COUNT = sizeof FAULT_SIGNALS / sizeof FAULT_SIGNALS[0];

// Enough for the kernel's signal frame with the largest register state, and the handler.
constexpr std::size_t HANDLER_STACK_SIZE = std::size_t{64} << 10;
alignas(16) unsigned char handler_stack[HANDLER_STACK_SIZE];

k::KernelSignalAction previous_actions[FAULT_SIGNAL_COUNT];
volatile bool handler_installed = false;

// The frame of run_guarded, as the compiler's non-local goto keeps it: frame pointer,
// resume address, stack pointer and two words of its own.
void* fault_frame[5];
// Set while that frame is live; a fault takes it once.
volatile bool fault_frame_live = false;
std::uint8_t fault_number = 0;
std::uint32_t fault_location = 0;

SignalReport describe(int signal, const siginfo_t& info, const mcontext_t& machine) {
  return {signal, info.si_code, reinterpret_cast<std::uintptr_t>(info.si_addr),
          k::interrupted_stack_pointer(machine),
          reinterpret_cast<const std::uint8_t*>(k::interrupted_instruction(machine))};
}

[[noreturn]] void enter_fault_frame() {
  fault_frame_live = false;
#if defined(__SANITIZE_ADDRESS__)
  __asan_handle_no_return();  // the frames left behind keep no poisoned stack
#endif
  // The signal mask stays as the handler has it: the fault signals are blocked for the
  // rest of the run, so that a control-C cannot interrupt its end.
  __builtin_longjmp(fault_frame, 1);
}

// Hands a signal that arrives after the removal to the action that was there before the
// install: restored, and the signal raised again, to be taken as the handler returns.
void decline(int signal) {
  for (int i = 0; i < FAULT_SIGNAL_COUNT; ++i) {
    if (FAULT_SIGNALS[i] == signal) k::sys_rt_sigaction(signal, &previous_actions[i], nullptr);
  }
  k::sys_kill(k::sys_getpid(), signal);
}

void handle_processor_fault(int signal, siginfo_t* info, void* context) {
  if (!handler_installed) {
    decline(signal);
    return;
  }
  reset_fpu();
  const SignalReport report =
      describe(signal, *info, static_cast<const ucontext_t*>(context)->uc_mcontext);
  fault_number = map_fault_to_run_error(fault_of_signal(report));
  fault_location = code_location(report.instruction);
  if (fault_frame_live) enter_fault_frame();
  terminate_with_run_error(fault_number, fault_location);
}

}  // namespace

void install_fault_handler() {
  const k::KernelSignalStack stack = {handler_stack, 0, HANDLER_STACK_SIZE};
  k::sys_sigaltstack(&stack);

  k::KernelSignalAction action = {};
  action.handler = reinterpret_cast<void*>(handle_processor_fault);
  action.flags = k::SIGNAL_INFO | k::SIGNAL_ON_STACK | k::SIGNAL_RESTORER;
  action.restorer = k::return_from_signal;
  for (const int signal : FAULT_SIGNALS) action.mask |= k::signal_bit(signal);
  for (int i = 0; i < FAULT_SIGNAL_COUNT; ++i) {
    k::sys_rt_sigaction(FAULT_SIGNALS[i], &action, &previous_actions[i]);
  }
  handler_installed = true;

  // A write to a pipe whose reader has gone, or past the file size limit, fails with a
  // number (EPIPE, EFBIG), as on the original platform, instead of ending the process. It
  // stays so to the end of the run, so that the message of a run-time error cannot cost
  // the run its exit status either.
  k::KernelSignalAction ignore = {};
  ignore.handler = k::SIGNAL_IGNORE;
  ignore.flags = k::SIGNAL_RESTORER;
  ignore.restorer = k::return_from_signal;
  k::sys_rt_sigaction(SIGPIPE, &ignore, nullptr);
  k::sys_rt_sigaction(SIGXFSZ, &ignore, nullptr);
}

// Costs no system call, since every run pays for it: the handler stays with the kernel
// but declines whatever reaches it from here on.
void remove_fault_handler() { handler_installed = false; }

void end_with_arithmetic_fault(std::uint8_t number, std::uint32_t location) {
  if (!handler_installed) {
    k::sys_kill(k::sys_getpid(), SIGFPE);  // declined, and then ended as the system ends it
    return;
  }
  reset_fpu();
  terminate_with_run_error(number, location);
}

void run_guarded(void (*statements)()) {
  // The frame costs no system call: no signal mask is saved with it.
  if (__builtin_setjmp(fault_frame) != 0) terminate_with_run_error(fault_number, fault_location);
  fault_frame_live = true;
  statements();
  fault_frame_live = false;
}

}  // namespace runtime
