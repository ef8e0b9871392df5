// Processor faults arrive as signals. The handler runs on a stack of its own, so that an
// overflow of the main stack still reaches it; it resets the floating-point unit, leaves
// the signal context for the frame of run_guarded, and the run ends there through
// terminate_with_run_error. It never returns into the faulting code: for most faults that
// would only run the faulting instruction again.
#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>

#include <csignal>
#include <cstdint>

#include "runtime/code_location.h"
#include "runtime/fault_table.h"
#include "runtime/fpu_environment.h"
#include "runtime/processor_faults.h"
#include "runtime/run_error.h"
#include "runtime/signal_faults_linux.h"

namespace runtime {

namespace {

// The signals that carry processor faults, and control-C.
constexpr int FAULT_SIGNALS[] = {SIGFPE, SIGSEGV, SIGILL, SIGBUS, SIGTRAP, SIGINT};
constexpr int FAULT_SIGNAL_COUNT = sizeof FAULT_SIGNALS / sizeof FAULT_SIGNALS[0];

// Enough for the kernel's signal frame with the largest register state, and the handler.
constexpr std::size_t HANDLER_STACK_SIZE = 64 * 1024;
alignas(16) unsigned char handler_stack[HANDLER_STACK_SIZE];

struct sigaction previous_actions[FAULT_SIGNAL_COUNT];
bool handler_installed = false;

sigjmp_buf fault_frame;
// Set while run_guarded's frame is live; a fault takes it once.
volatile std::sig_atomic_t fault_frame_live = 0;
std::uint8_t fault_number = 0;
std::uint32_t fault_location = 0;

SignalReport describe(int signal, const siginfo_t& info, const mcontext_t& machine) {
  return {signal, info.si_code, reinterpret_cast<std::uintptr_t>(info.si_addr),
          static_cast<std::uintptr_t>(machine.gregs[REG_RSP]),
          reinterpret_cast<const std::uint8_t*>(machine.gregs[REG_RIP])};
}

void handle_processor_fault(int signal, siginfo_t* info, void* context) {
  reset_fpu();
  const SignalReport report =
      describe(signal, *info, static_cast<const ucontext_t*>(context)->uc_mcontext);
  fault_number = map_fault_to_run_error(fault_of_signal(report));
  fault_location = code_location(report.instruction);
  if (fault_frame_live) {
    fault_frame_live = 0;
    // The signal mask is left as the handler has it: the fault signals stay blocked for
    // the rest of the run, so that a control-C cannot interrupt its end.
    siglongjmp(fault_frame, 1);
  }
  terminate_with_run_error(fault_number, fault_location);
}

}  // namespace

void install_fault_handler() {
  const stack_t handler_stack_area = {handler_stack, 0, HANDLER_STACK_SIZE};
  sigaltstack(&handler_stack_area, nullptr);

  struct sigaction action = {};
  action.sa_sigaction = handle_processor_fault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const int signal : FAULT_SIGNALS) sigaddset(&action.sa_mask, signal);
  for (int i = 0; i < FAULT_SIGNAL_COUNT; ++i) {
    sigaction(FAULT_SIGNALS[i], &action, &previous_actions[i]);
  }
  handler_installed = true;

  // A write to a pipe whose reader has gone fails with a number, as on the original
  // platform, instead of ending the process. It stays so to the end of the run, so that
  // the message of a run-time error cannot cost the run its exit status either.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
}

void remove_fault_handler() {
  if (!handler_installed) return;
  for (int i = 0; i < FAULT_SIGNAL_COUNT; ++i) {
    sigaction(FAULT_SIGNALS[i], &previous_actions[i], nullptr);
  }
  handler_installed = false;
}

void run_guarded(void (*statements)()) {
  // No signal mask is saved: a frame set up at start-up costs no system call.
  if (sigsetjmp(fault_frame, 0) != 0) terminate_with_run_error(fault_number, fault_location);
  fault_frame_live = 1;
  statements();
  fault_frame_live = 0;
}

}  // namespace runtime
