// Processor faults and control-C arrive as signals. The handler runs on a stack of its
// own, so that an overflow of the main stack still reaches it, and hands each to the
// receiver. A receiver that takes it leaves the handler without returning through the
// kernel: the fault signals stay blocked for the rest of the run, so that a control-C
// cannot interrupt its end. One that declines returns, and the handler then lets a
// control-C go and hands a fault to the system.
//
// Only the calls of system_calls.h and compiler built-ins are used: made directly, the
// program may be linked without a C library.
#include <signal.h>
#include <ucontext.h>

#include <cstdint>

#include "platform/linux/reported_fault.h"
#include "platform/linux/signal_faults.h"
#include "platform/processor_faults.h"
#include "signal_context_arch.h"
#include "system_calls.h"

namespace platform {

namespace {

namespace k = system;

// The signals that carry processor faults, and control-C.
constexpr int FAULT_SIGNALS[] = {SIGFPE, SIGSEGV, SIGILL, SIGBUS, SIGTRAP, SIGINT};
constexpr int FAULT_SIGNAL_COUNT = sizeof FAULT_SIGNALS / sizeof FAULT_SIGNALS[0];

// Enough for the kernel's signal frame with the largest register state, and the handler.
constexpr std::size_t HANDLER_STACK_SIZE = std::size_t{64} << 10;
alignas(16) unsigned char handler_stack[HANDLER_STACK_SIZE];

k::SignalAction previous_actions[FAULT_SIGNAL_COUNT];
FaultReceiver fault_receiver = nullptr;
volatile bool handler_installed = false;

// The signal mask that the latest fault interrupted, while the signals that its handler
// holds back stay blocked; restore_fault_handling puts it back.
k::SignalMask mask_before_fault;
volatile bool fault_signals_held = false;

SignalReport describe(int signal, const siginfo_t& info, const mcontext_t& machine) {
  return {signal, info.si_code, reinterpret_cast<std::uintptr_t>(info.si_addr),
          kernel::interrupted_stack_pointer(machine),
          reinterpret_cast<const std::uint8_t*>(kernel::interrupted_instruction(machine))};
}

// Hands a signal that arrives after the removal to the action that was there before the
// install: restored, and the signal raised again, to be taken as the handler returns.
void decline(int signal) {
  for (int i = 0; i < FAULT_SIGNAL_COUNT; ++i) {
    if (FAULT_SIGNALS[i] == signal) k::set_signal_action(signal, &previous_actions[i], nullptr);
  }
  k::signal_self(signal);
}

// A control-C that the run does not take is over once the handler returns: the
// interrupted code goes on, its call asked again if the signal cut it short. A fault
// goes to the system.
void let_go(int signal) {
  if (signal != SIGINT) decline(signal);
}

void take_fault_signal(int signal, siginfo_t* info, void* context) {
  if (!handler_installed) {
    let_go(signal);
    return;
  }
  const auto& interrupted = *static_cast<const ucontext_t*>(context);
  mask_before_fault = k::interrupted_signal_mask(interrupted);
  fault_signals_held = true;
  const SignalReport report = describe(signal, *info, interrupted.uc_mcontext);
  fault_receiver(fault_of_signal(report), report.instruction);
  // The receiver declined: the kernel puts the interrupted mask back as the handler returns.
  fault_signals_held = false;
  let_go(signal);
}

}  // namespace

void install_fault_handler(FaultReceiver receiver) {
  fault_receiver = receiver;
  k::set_signal_stack(handler_stack, HANDLER_STACK_SIZE);

  const k::SignalAction action =
      k::handling_action(take_fault_signal, FAULT_SIGNALS, FAULT_SIGNAL_COUNT);
  for (int i = 0; i < FAULT_SIGNAL_COUNT; ++i) {
    k::set_signal_action(FAULT_SIGNALS[i], &action, &previous_actions[i]);
  }
  handler_installed = true;

  // A write to a pipe whose reader has gone, or past the file size limit, fails with a
  // number (EPIPE, EFBIG), as on the original platform, instead of ending the process. It
  // stays so to the end of the run, so that the message of a run-time error cannot cost
  // the run its exit status either.
  const k::SignalAction ignore = k::ignoring_action();
  k::set_signal_action(SIGPIPE, &ignore, nullptr);
  k::set_signal_action(SIGXFSZ, &ignore, nullptr);
}

// Costs no system call, since every run pays for it: the handler stays with the kernel
// but declines every fault that reaches it from here on. A control-C is let go: the
// process is at its end, with its own status.
void remove_fault_handler() { handler_installed = false; }

bool fault_handler_installed() { return handler_installed; }

// The handler is left without returning through the kernel, so the kernel never restores
// the mask of the interrupted code: it is done here. The signal stack needs nothing: the
// kernel counts it in use only while the stack pointer lies on it.
void restore_fault_handling() {
  if (!fault_signals_held) return;
  fault_signals_held = false;
  k::set_signal_mask(mask_before_fault);
}

void report_fault(FaultCode code, int signal, const void* instruction) {
  if (!handler_installed) {
    k::signal_self(signal);
    return;
  }
  fault_receiver(code, instruction);
}

// Declined by the handler, and then ended as the system ends an x87 fault.
void raise_unhandled_arithmetic_fault() { k::signal_self(SIGFPE); }

}  // namespace platform
