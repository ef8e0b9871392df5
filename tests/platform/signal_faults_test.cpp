// Each signal report followed to its run-time error number: the signal's fault code, then
// that code's number in the run-time's fault table.
#include "platform/linux/signal_faults.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "runtime/fault_table.h"
#include "signal_context_arch.h"

namespace {

// Addresses where the kernel would put the stack and the program's data, in 64-bit and in
// 32-bit processes.
constexpr bool WIDE_ADDRESSES = sizeof(void*) == 8;
constexpr auto STACK_POINTER =
    static_cast<std::uintptr_t>(WIDE_ADDRESSES ? 0x7FFD'1234'5000 : 0xFFD1'5000);
constexpr auto DATA_PAGE =
    static_cast<std::uintptr_t>(WIDE_ADDRESSES ? 0x5555'0000'1000 : 0x0805'1000);
// A write of code below the stack pointer, as x86-64 code writes into its red zone of 128
// bytes and 32-bit x86 code by its pushes, within the reach of this processor's writes.
constexpr std::uintptr_t WRITE_BELOW = std::min<std::uintptr_t>(
    WIDE_ADDRESSES ? 128 : 32, platform::kernel::WRITES_BELOW_STACK_POINTER);
// Where a fault counts as the end of the stack: from as far below the stack pointer as
// the processor's code writes, up to the top of a frame of 1 MiB above it.
constexpr std::uintptr_t STACK_WINDOW_START =
    STACK_POINTER - platform::kernel::WRITES_BELOW_STACK_POINTER;
constexpr std::uintptr_t STACK_WINDOW_END = STACK_POINTER + 0x100000;

constexpr std::uint8_t HLT[] = {0xF4};
constexpr std::uint8_t STORE_THROUGH_RAX[] = {0xC7, 0x00, 0x01, 0x00, 0x00, 0x00};

struct SignalCase {
  const char* name;
  int signal;
  int code;
  std::uintptr_t fault_address;
  const std::uint8_t* instruction;
  std::uint32_t fault;  // as a literal, so that a wrong constant shows
  int number;
};

constexpr SignalCase SIGNAL_CASES[] = {
    {"integer division by zero", SIGFPE, FPE_INTDIV, 0, nullptr, 0xC0000094, 200},
    {"x87 division by zero", SIGFPE, FPE_FLTDIV, 0, nullptr, 0xC000008E, 200},
    {"bounds", SIGFPE, FPE_FLTSUB, 0, nullptr, 0xC000008C, 201},
    {"x87 overflow", SIGFPE, FPE_FLTOVF, 0, nullptr, 0xC0000091, 205},
    {"x87 underflow or denormal", SIGFPE, FPE_FLTUND, 0, nullptr, 0xC0000093, 206},
    {"x87 invalid operation", SIGFPE, FPE_FLTINV, 0, nullptr, 0xC0000090, 207},
    {"x87 inexact result", SIGFPE, FPE_FLTRES, 0, nullptr, 0xC000008F, 207},
    {"integer overflow", SIGFPE, FPE_INTOVF, 0, nullptr, 0xC0000095, 215},
    {"SIGFPE sent by kill", SIGFPE, SI_USER, 0, nullptr, 0, 255},
    {"SIGFPE sent by raise", SIGFPE, SI_TKILL, 0, nullptr, 0, 255},

    {"null pointer", SIGSEGV, SEGV_MAPERR, 0, nullptr, 0xC0000005, 216},
    {"write to read-only page", SIGSEGV, SEGV_ACCERR, DATA_PAGE, nullptr, 0xC0000005, 216},
    {"call at the end of the stack", SIGSEGV, SEGV_MAPERR, STACK_POINTER - 8, nullptr, 0xC00000FD,
     202},
    {"red zone or push at the end of the stack", SIGSEGV, SEGV_MAPERR, STACK_POINTER - WRITE_BELOW,
     nullptr, 0xC00000FD, 202},
    {"new frame at the end of the stack", SIGSEGV, SEGV_ACCERR, STACK_POINTER + 0x4000, nullptr,
     0xC00000FD, 202},
    {"lowest write below the stack pointer", SIGSEGV, SEGV_MAPERR, STACK_WINDOW_START, nullptr,
     0xC00000FD, 202},
    {"first byte below the writes", SIGSEGV, SEGV_MAPERR, STACK_WINDOW_START - 1, nullptr,
     0xC0000005, 216},
    {"last byte of the largest frame", SIGSEGV, SEGV_MAPERR, STACK_WINDOW_END - 1, nullptr,
     0xC00000FD, 202},
    {"first byte above the largest frame", SIGSEGV, SEGV_MAPERR, STACK_WINDOW_END, nullptr,
     0xC0000005, 216},
    {"far below the stack pointer", SIGSEGV, SEGV_MAPERR, STACK_POINTER - 0x10000, nullptr,
     0xC0000005, 216},
    {"far above the stack pointer", SIGSEGV, SEGV_MAPERR, STACK_POINTER + 0x200000, nullptr,
     0xC0000005, 216},
    {"SIGSEGV sent near the stack", SIGSEGV, SI_USER, STACK_POINTER, nullptr, 0, 255},
    {"non-canonical address", SIGSEGV, SI_KERNEL, 0, STORE_THROUGH_RAX, 0xC0000005, 216},

    {"privileged opcode", SIGILL, ILL_PRVOPC, 0, nullptr, 0xC0000096, 218},
    {"privileged register", SIGILL, ILL_PRVREG, 0, nullptr, 0xC0000096, 218},
    {"illegal opcode", SIGILL, ILL_ILLOPN, 0, nullptr, 0, 255},
    {"SIGILL sent by kill", SIGILL, SI_USER, 0, nullptr, 0, 255},

    {"control-C at the terminal", SIGINT, SI_KERNEL, 0, nullptr, 0xC000013A, 217},
    {"SIGINT sent by kill", SIGINT, SI_USER, 0, nullptr, 0xC000013A, 217},
    {"SIGINT sent by raise", SIGINT, SI_TKILL, 0, nullptr, 0xC000013A, 217},

    {"bus error", SIGBUS, BUS_ADRERR, 0, nullptr, 0, 255},
    {"breakpoint", SIGTRAP, TRAP_BRKPT, 0, nullptr, 0, 255},
};

int number_of(const platform::SignalReport& report, std::uint32_t expected_fault) {
  const platform::FaultCode fault = platform::fault_of_signal(report);
  EXPECT_EQ(fault, expected_fault) << std::hex << "fault code 0x" << fault;
  return runtime::map_fault_to_run_error(fault);
}

TEST(SignalFaults, MapOntoRunErrorNumbersByMeaning) {
  for (const SignalCase& c : SIGNAL_CASES) {
    SCOPED_TRACE(c.name);
    const platform::SignalReport report = {c.signal, c.code, c.fault_address, STACK_POINTER,
                                           c.instruction};
    EXPECT_EQ(number_of(report, c.fault), c.number);
  }
}

// The stack of a 32-bit process on a 64-bit kernel ends just below the top of its address
// space, and the window of the stack's end stops there: a fault at address 0, a null
// pointer's or a general-protection fault's, is no stack overflow wherever the stack lies.
TEST(SignalFaults, StackAtAnEndOfTheAddressSpaceTakesInNoFaultAtTheOtherEnd) {
  constexpr std::uintptr_t TOP = std::numeric_limits<std::uintptr_t>::max();
  for (const std::uintptr_t stack_pointer : {TOP - 0x7FF, TOP - 0x10, TOP}) {
    SCOPED_TRACE(testing::Message() << std::hex << "stack pointer 0x" << stack_pointer);
    const platform::SignalReport null_pointer = {SIGSEGV, SEGV_MAPERR, 0, stack_pointer, nullptr};
    EXPECT_EQ(number_of(null_pointer, 0xC0000005), 216);
    const platform::SignalReport push = {SIGSEGV, SEGV_MAPERR, stack_pointer - 4, stack_pointer,
                                         nullptr};
    EXPECT_EQ(number_of(push, 0xC00000FD), 202);
  }
  const platform::SignalReport near_zero = {SIGSEGV, SEGV_MAPERR, TOP - 4, 0x10, nullptr};
  EXPECT_EQ(number_of(near_zero, 0xC0000005), 216);
}

TEST(SignalFaults, GeneralProtectionFaultOfAPrivilegedInstructionIs218) {
  if (std::string(TEST_PROCESSOR_FAMILY) != "x86") {
    GTEST_SKIP() << "only x86 reports a privileged instruction as a general-protection fault";
  }
  const platform::SignalReport report = {SIGSEGV, SI_KERNEL, 0, STACK_POINTER, HLT};
  EXPECT_EQ(number_of(report, 0xC0000096), 218);
}

}  // namespace
