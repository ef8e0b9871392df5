#pragma once
// Runs a real executable under strace, which records every system call it makes and can
// make a chosen call fail (syscall tampering), and reads the record back.
#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace test_support {

struct Syscall {
  std::string name;       // "open", "read", ...
  std::string arguments;  // as strace shows them, strings quoted
  std::string result;     // "3", "-1", "?" (exit_group), "0x7f..." (mmap)
  std::string error;      // "ENOENT" when the call failed, else empty
  bool injected = false;  // the failure was strace's, not the kernel's
  std::string line;       // the whole record, for messages
};

struct TracedRun {
  RunResult run;  // of the traced program: strace passes its exit status on
  std::vector<Syscall> calls;
};

// The name strace gives the call that looks at a file's type: fstat, or on 32-bit x86
// fstat64, the one whose inode numbers and sizes never overflow.
const std::string& file_status_call();

// Empty when strace is installed and may trace and tamper here; otherwise the reason.
std::string syscall_tampering_unavailable();

// Runs `binary` in `directory` under `strace -f` with `strace_options` (for instance
// {"-e", "inject=open:error=EACCES:when=2"}). The record goes to a file outside the
// directory; the program's standard output is captured apart from strace's own.
TracedRun run_traced(const std::string& binary, const std::string& directory,
                     const std::vector<std::string>& strace_options, RunOptions options = {});

}  // namespace test_support
