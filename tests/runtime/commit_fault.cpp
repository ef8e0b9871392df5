// commit_fault NAME [before-frame]: starts the run-time as the program does, then commits
// the fault NAME among the program's statements, or with "before-frame" straight after
// start-up, before the statements' frame exists. commit_fault --dirs DIR...: the run over
// many directories of the program, whose statements in each directory commit the fault
// that the directory's own name (its last component) names. For the tests of processor
// faults only.
// The faults that take an instruction of the processor come from its own file, and those
// that the system sends or reports from the system's.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/directory_operands.h"
#include "runtime/directory_runs.h"
#include "runtime/extended.h"
#include "runtime/processor_faults.h"
#include "runtime/startup.h"
#include "tests/runtime/fault_instructions.h"
#include "tests/runtime/system_faults.h"
#include "textio/text_channel.h"

namespace {

using runtime::Extended;

// The operand read back from memory, so that no operation on it is folded away.
Extended opaque(Extended x) {
  asm volatile("" : "+m"(x));
  return x;
}

// Each floating-point operation's result is stored as a double: the x87 unit raises a
// pending fault at that store, the software arithmetic at the operation itself.
void keep(Extended x) {
  volatile double stored = runtime::store_double(x);
  (void)stored;
}

constexpr Extended LARGEST = runtime::extended_from_fields({false, 0x7FFE, ~std::uint64_t{0}});
constexpr Extended SMALLEST_NORMAL =
    runtime::extended_from_fields({false, 1, runtime::EXTENDED_INTEGER_BIT});
constexpr Extended SMALLEST_DENORMAL = runtime::extended_from_fields({false, 0, 1});

void float_divide_by_zero() { keep(opaque(1) / opaque(0)); }
void float_overflow() { keep(opaque(LARGEST) * opaque(LARGEST)); }
void float_invalid_operation() { keep(runtime::extended_sqrt(opaque(-1))); }
void float_inexact_result() { keep(opaque(1) / opaque(3)); }
void float_underflow() { keep(opaque(SMALLEST_NORMAL) * opaque(SMALLEST_NORMAL)); }
void float_denormal_operand() { keep(opaque(SMALLEST_DENORMAL) * opaque(3)); }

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

using fault_instructions::NamedFault;

constexpr NamedFault FAULTS[] = {
    {"float-divide-by-zero", float_divide_by_zero},
    {"float-overflow", float_overflow},
    {"float-invalid-operation", float_invalid_operation},
    {"float-inexact-result", float_inexact_result},
    {"float-underflow", float_underflow},
    {"float-denormal-operand", float_denormal_operand},
    {"stack-overflow", stack_overflow},
};

// The fault of that name, or nullptr.
void (*fault_named(const char* name))() {
  for (const NamedFault& fault : FAULTS) {
    if (std::strcmp(name, fault.name) == 0) return fault.commit;
  }
  for (int i = 0; i < fault_instructions::INSTRUCTION_FAULT_COUNT; ++i) {
    const NamedFault& fault = fault_instructions::INSTRUCTION_FAULTS[i];
    if (std::strcmp(name, fault.name) == 0) return fault.commit;
  }
  for (int i = 0; i < system_faults::SYSTEM_FAULT_COUNT; ++i) {
    const NamedFault& fault = system_faults::SYSTEM_FAULTS[i];
    if (std::strcmp(name, fault.name) == 0) return fault.commit;
  }
  return nullptr;
}

// A directory's statements: the fault that the current directory's name names, if any,
// committed once the name's storage is given back, which a fault's jump would skip.
void commit_fault_of_directory() {
  void (*commit)() = nullptr;
  {
    const std::string name = std::filesystem::current_path().filename().string();
    commit = fault_named(name.c_str());
  }
  if (commit != nullptr) commit();
}

// The faults' statements open no channel.
void release_no_channel() {}

}  // namespace

int main(int argc, char** argv) {
  constexpr int USAGE = 64;
  if (argc < 2) return USAGE;
  system_faults::limit_stack();
  if (platform::begin_directory_operands(argc, argv)) {
    runtime::run_in_each_directory(textio::start_up, commit_fault_of_directory, release_no_channel);
  }
  void (*chosen)() = fault_named(argv[1]);
  if (chosen == nullptr) return USAGE;
  const bool before_frame = argc > 2 && std::strcmp(argv[2], "before-frame") == 0;
  const bool after_removal = argc > 2 && std::strcmp(argv[2], "after-removal") == 0;

  runtime::start_up(textio::start_up);
  if (before_frame) chosen();
  if (after_removal) {
    runtime::remove_fault_handler();
    chosen();
  }
  runtime::run_program(chosen);
}
