#include "platform/linux/signal_faults.h"

#include <signal.h>

#include <limits>

#include "platform/linux/privileged_instruction.h"
#include "signal_context_arch.h"

namespace platform {

namespace {

// What a row needs beyond the signal and its code.
enum class Condition : std::uint8_t {
  any_sender,              // also sent by another process
  raised_by_processor,     // si_code above 0
  stack_overflow,          // raised by the processor at the end of the stack
  privileged_instruction,  // a general-protection fault of a privileged instruction
};

constexpr int ANY_CODE = std::numeric_limits<int>::min();

struct SignalRow {
  int signal;
  int code;  // ANY_CODE: whatever si_code says
  Condition condition;
  FaultCode fault;
};

// The first row that fits gives the fault; a signal that fits none is UNLISTED_FAULT.
constexpr SignalRow SIGNAL_ROWS[] = {
    {SIGFPE, FPE_INTDIV, Condition::raised_by_processor, STATUS_INTEGER_DIVIDE_BY_ZERO},
    {SIGFPE, FPE_FLTDIV, Condition::raised_by_processor, STATUS_FLOAT_DIVIDE_BY_ZERO},
    {SIGFPE, FPE_FLTSUB, Condition::raised_by_processor, STATUS_ARRAY_BOUNDS_EXCEEDED},
    {SIGFPE, FPE_FLTOVF, Condition::raised_by_processor, STATUS_FLOAT_OVERFLOW},
    // The kernel reports a denormal operand as underflow.
    {SIGFPE, FPE_FLTUND, Condition::raised_by_processor, STATUS_FLOAT_UNDERFLOW},
    // An x87 stack fault is an invalid operation too.
    {SIGFPE, FPE_FLTINV, Condition::raised_by_processor, STATUS_FLOAT_INVALID_OPERATION},
    {SIGFPE, FPE_FLTRES, Condition::raised_by_processor, STATUS_FLOAT_INEXACT_RESULT},
    {SIGFPE, FPE_INTOVF, Condition::raised_by_processor, STATUS_INTEGER_OVERFLOW},
    {SIGSEGV, ANY_CODE, Condition::stack_overflow, STATUS_STACK_OVERFLOW},
    {SIGSEGV, SI_KERNEL, Condition::privileged_instruction, STATUS_PRIVILEGED_INSTRUCTION},
    {SIGSEGV, ANY_CODE, Condition::raised_by_processor, STATUS_ACCESS_VIOLATION},
    {SIGILL, ILL_PRVOPC, Condition::raised_by_processor, STATUS_PRIVILEGED_INSTRUCTION},
    {SIGILL, ILL_PRVREG, Condition::raised_by_processor, STATUS_PRIVILEGED_INSTRUCTION},
    {SIGINT, ANY_CODE, Condition::any_sender, STATUS_CONTROL_C_EXIT},
};

// The stack ends where a push, a call or a store that opens a frame meets it, a little
// below the stack pointer (as far as the processor's code writes there), or where a frame
// just allocated is first written, above the stack pointer. Further above lies stack that
// is mapped; the window allows for a frame of up to 1 MiB.
constexpr std::uintptr_t BELOW_STACK_POINTER = kernel::WRITES_BELOW_STACK_POINTER;
constexpr std::uintptr_t ABOVE_STACK_POINTER = std::uintptr_t{1} << 20;

// The window is cut at the ends of the address space, never wrapped round them: the stack
// of a 32-bit process on a 64-bit kernel ends just below 4 GiB, and a window wrapped past
// the top would take in address 0, the address of a null pointer's and of every
// general-protection fault.
bool at_stack_end(const SignalReport& report) {
  constexpr std::uintptr_t TOP = std::numeric_limits<std::uintptr_t>::max();
  const std::uintptr_t sp = report.stack_pointer;
  const std::uintptr_t start = sp > BELOW_STACK_POINTER ? sp - BELOW_STACK_POINTER : 0;
  const std::uintptr_t last = sp < TOP - ABOVE_STACK_POINTER ? sp + ABOVE_STACK_POINTER - 1 : TOP;
  return report.fault_address >= start && report.fault_address <= last;
}

bool meets(Condition condition, const SignalReport& report) {
  const bool by_processor = report.code > 0;
  switch (condition) {
    case Condition::any_sender: return true;
    case Condition::raised_by_processor: return by_processor;
    case Condition::stack_overflow: return by_processor && at_stack_end(report);
    case Condition::privileged_instruction:
      return by_processor && is_privileged_instruction(report.instruction);
  }
  return false;
}

}  // namespace

FaultCode fault_of_signal(const SignalReport& report) {
  for (const SignalRow& row : SIGNAL_ROWS) {
    if (row.signal != report.signal) continue;
    if (row.code != ANY_CODE && row.code != report.code) continue;
    if (meets(row.condition, report)) return row.fault;
  }
  return UNLISTED_FAULT;
}

}  // namespace platform
