/*
 * Checks two mappings against tables: from a fault code to a run-time error number, and from a
 * Linux signal report through a fault code to the same kind of number. The signal rows fill a
 * SignalReport by hand, so no signal is sent and no handler runs. Each row is traced by name or
 * code, so a failure points at its row and the loop goes on to the next. The privileged
 * instruction has a test of its own, because its outcome depends on the processor.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <string>

#include "runtime/fault_table.h"
#include "runtime/signal_faults_linux.h"

namespace {

struct FaultCase {
  std::uint32_t code;
  int number;
};

// The codes as literals, so that a wrong constant shows.
constexpr FaultCase FAULT_CASES[] = {
    {0xC0000094, 200},
    {0xC000008E, 200},
    {0xC000008C, 201},
    {0xC00000FD, 202},
    {0xC0000091, 205},
    {0xC0000093, 206},
    {0xC000008D, 206},
    {0xC0000090, 207},
    {0xC000008F, 207},
    {0xC0000092, 207},
    {0xC0000095, 215},
    {0xC0000005, 216},
    {0xC000013A, 217},
    {0xC0000096, 218},
    // Illegal instruction and breakpoint have no row.
    {0xC000001D, 255},
    {0x80000003, 255},
    {0, 255},
};

TEST(FaultTable, GivesTheNumberOfEachCode) {
  for (const FaultCase& c : FAULT_CASES) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    EXPECT_EQ(runtime::map_fault_to_run_error(c.code), c.number);
  }
}

// Every report carries this stack pointer, so a row can place its fault address relative to it.
// Addresses 8 or 128 bytes below and 0x4000 above must count as stack overflow, 202; 0x10000 below
// and 0x200000 above must stay a plain access violation, 216.
constexpr std::uintptr_t STACK_POINTER = 0x7FFD'1234'5000;
constexpr std::uint8_t HLT[] = {0xF4};
constexpr std::uint8_t STORE_THROUGH_RAX[] = {0xC7, 0x00, 0x01, 0x00, 0x00, 0x00};

struct SignalCase {
  const char* name;
  int signal;
  int code;
  std::uintptr_t fault_address;
  // Null except in the row for the non-canonical address, the one row here that supplies
  // instruction bytes.
  const std::uint8_t* instruction;
  int number;
};

const SignalCase SIGNAL_CASES[] = {
    {"integer division by zero", SIGFPE, FPE_INTDIV, 0, nullptr, 200},
    {"x87 division by zero", SIGFPE, FPE_FLTDIV, 0, nullptr, 200},
    {"bounds", SIGFPE, FPE_FLTSUB, 0, nullptr, 201},
    {"x87 overflow", SIGFPE, FPE_FLTOVF, 0, nullptr, 205},
    {"x87 underflow or denormal", SIGFPE, FPE_FLTUND, 0, nullptr, 206},
    {"x87 invalid operation", SIGFPE, FPE_FLTINV, 0, nullptr, 207},
    {"x87 inexact result", SIGFPE, FPE_FLTRES, 0, nullptr, 207},
    {"integer overflow", SIGFPE, FPE_INTOVF, 0, nullptr, 215},
    {"SIGFPE sent by kill", SIGFPE, SI_USER, 0, nullptr, 255},
    {"SIGFPE sent by raise", SIGFPE, SI_TKILL, 0, nullptr, 255},

    {"null pointer", SIGSEGV, SEGV_MAPERR, 0, nullptr, 216},
    {"write to read-only page", SIGSEGV, SEGV_ACCERR, 0x5555'0000'1000, nullptr, 216},
    {"call at the end of the stack", SIGSEGV, SEGV_MAPERR, STACK_POINTER - 8, nullptr, 202},
    {"red zone at the end of the stack", SIGSEGV, SEGV_MAPERR, STACK_POINTER - 128, nullptr, 202},
    {"new frame at the end of the stack", SIGSEGV, SEGV_ACCERR, STACK_POINTER + 0x4000, nullptr,
     202},
    {"far below the stack pointer", SIGSEGV, SEGV_MAPERR, STACK_POINTER - 0x10000, nullptr, 216},
    {"far above the stack pointer", SIGSEGV, SEGV_MAPERR, STACK_POINTER + 0x200000, nullptr, 216},
    {"SIGSEGV sent near the stack", SIGSEGV, SI_USER, STACK_POINTER, nullptr, 255},
    {"non-canonical address", SIGSEGV, SI_KERNEL, 0, STORE_THROUGH_RAX, 216},

    {"privileged opcode", SIGILL, ILL_PRVOPC, 0, nullptr, 218},
    {"privileged register", SIGILL, ILL_PRVREG, 0, nullptr, 218},
    {"illegal opcode", SIGILL, ILL_ILLOPN, 0, nullptr, 255},
    {"SIGILL sent by kill", SIGILL, SI_USER, 0, nullptr, 255},

    {"control-C at the terminal", SIGINT, SI_KERNEL, 0, nullptr, 217},
    {"SIGINT sent by kill", SIGINT, SI_USER, 0, nullptr, 217},
    {"SIGINT sent by raise", SIGINT, SI_TKILL, 0, nullptr, 217},

    {"bus error", SIGBUS, BUS_ADRERR, 0, nullptr, 255},
    {"breakpoint", SIGTRAP, TRAP_BRKPT, 0, nullptr, 255},
};

TEST(SignalFaults, MapOntoRunErrorNumbersByMeaning) {
  for (const SignalCase& c : SIGNAL_CASES) {
    SCOPED_TRACE(c.name);
    const runtime::SignalReport report = {c.signal, c.code, c.fault_address, STACK_POINTER,
                                          c.instruction};
    // Runs both mappings in sequence, so a row fails when either is wrong; the fault code in
    // between is not checked by itself.
    EXPECT_EQ(runtime::map_fault_to_run_error(runtime::fault_of_signal(report)), c.number);
  }
}

TEST(SignalFaults, GeneralProtectionFaultOfAPrivilegedInstructionIs218) {
  if (std::string(TEST_PROCESSOR) != "x86_64") {
    GTEST_SKIP() << "only x86-64 reports a privileged instruction as a general-protection fault";
  }
  // Signal, code and address equal those of the non-canonical row, which expects 216. Just the
  // instruction bytes differ, so they alone must turn the result into 218.
  const runtime::SignalReport report = {SIGSEGV, SI_KERNEL, 0, STACK_POINTER, HLT};
  EXPECT_EQ(runtime::map_fault_to_run_error(runtime::fault_of_signal(report)), 218);
}

}  // namespace
