// commit_fault NAME [before-frame]: starts the run-time as the program does, then commits
// the fault NAME among the program's statements, or with "before-frame" straight after
// start-up, before the statements' frame exists. For the tests of processor faults only.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/os.h"
#include "runtime/extended.h"
#include "runtime/io_status.h"
#include "runtime/processor_faults.h"
#include "runtime/startup.h"
#include "textio/text_channel.h"

namespace {

using runtime::Extended;

// The integer and memory faults are instructions of their own, not undefined behaviour
// that a compiler or a sanitizer would act on first.
void integer_divide_by_zero() {
  asm volatile(
      "xorl %%ecx, %%ecx\n\t"
      "movl $1, %%eax\n\t"
      "cltd\n\t"
      "idivl %%ecx"
      :
      :
      : "eax", "ecx", "edx");
}

void store_through(std::uintptr_t address) {
  asm volatile("movl $1, (%0)" : : "r"(address) : "memory");
}

void access_violation() { store_through(0); }

// A general-protection fault that is no privileged instruction.
void non_canonical_access() { store_through(0x8000'0000'0000'0000); }

// volatile throughout: each operation is done, on the x87 unit, and its result stored.
void x87_divide_by_zero() {
  volatile Extended one = 1;
  volatile Extended zero = 0;
  volatile Extended quotient = one / zero;
  (void)quotient;
}

void x87_overflow() {
  volatile Extended largest = std::numeric_limits<Extended>::max();
  volatile Extended product = largest * largest;
  (void)product;
}

void x87_invalid_operation() {
  volatile Extended minus_one = -1;
  volatile double root = runtime::store_double(runtime::extended_sqrt(minus_one));
  (void)root;
}

void x87_inexact_result() {
  volatile Extended one = 1;
  volatile Extended three = 3;
  volatile Extended third = one / three;
  (void)third;
}

void x87_underflow() {
  volatile Extended smallest = std::numeric_limits<Extended>::min();
  volatile Extended product = smallest * smallest;
  (void)product;
}

void x87_denormal_operand() {
  volatile Extended denormal = std::numeric_limits<Extended>::denorm_min();
  volatile Extended product = denormal * Extended(3);
  (void)product;
}

[[gnu::noinline]] std::uint32_t descend(volatile std::uint8_t* caller_frame) {
  volatile std::uint8_t frame[512];
  if (caller_frame == nullptr) return 0;
  frame[0] = static_cast<std::uint8_t>(caller_frame[0] + 1);
  return descend(frame) + frame[0];
}

void stack_overflow() {
  volatile std::uint8_t first = 0;
  descend(&first);
}

void illegal_instruction() { asm volatile("ud2"); }
void halt() { asm volatile("hlt"); }
void clear_interrupts() { asm volatile("cli"); }

void control_c() { kill(getpid(), SIGINT); }
void segmentation_fault_sent() { kill(getpid(), SIGSEGV); }

// The write to a pipe without reader fails with a number instead of ending the process.
void broken_pipe() {
  int ends[2];
  if (pipe(ends) != 0) return;
  close(ends[0]);
  static constexpr std::uint8_t BYTE[] = {'x'};
  platform::Os& os = platform::os();
  if (!os.write(ends[1], BYTE, sizeof BYTE)) runtime::set_io_status(os.last_error());
  textio::check_io_status();
}

struct NamedFault {
  const char* name;
  void (*commit)();
};

constexpr NamedFault FAULTS[] = {
    {"integer-divide-by-zero", integer_divide_by_zero},
    {"x87-divide-by-zero", x87_divide_by_zero},
    {"x87-overflow", x87_overflow},
    {"x87-invalid-operation", x87_invalid_operation},
    {"x87-inexact-result", x87_inexact_result},
    {"x87-underflow", x87_underflow},
    {"x87-denormal-operand", x87_denormal_operand},
    {"access-violation", access_violation},
    {"non-canonical-access", non_canonical_access},
    {"stack-overflow", stack_overflow},
    {"illegal-instruction", illegal_instruction},
    {"hlt", halt},
    {"cli", clear_interrupts},
    {"control-c", control_c},
    {"sigsegv-sent", segmentation_fault_sent},
    {"broken-pipe", broken_pipe},
};

// The main stack may be unlimited where the tests run; the overflow must come soon.
void limit_stack() {
  constexpr rlim_t STACK_LIMIT = 8 << 20;
  rlimit limit;
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur <= STACK_LIMIT) return;
  limit.rlim_cur = STACK_LIMIT;
  setrlimit(RLIMIT_STACK, &limit);
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int USAGE = 64;
  if (argc < 2) return USAGE;
  void (*chosen)() = nullptr;
  for (const NamedFault& fault : FAULTS) {
    if (std::strcmp(argv[1], fault.name) == 0) chosen = fault.commit;
  }
  if (chosen == nullptr) return USAGE;
  const bool before_frame = argc > 2 && std::strcmp(argv[2], "before-frame") == 0;
  const bool after_removal = argc > 2 && std::strcmp(argv[2], "after-removal") == 0;
  limit_stack();

  runtime::start_up();
  textio::start_up();
  if (before_frame) chosen();
  if (after_removal) {
    runtime::remove_fault_handler();
    chosen();
  }
  runtime::run_program(chosen);
}
