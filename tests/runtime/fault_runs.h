#pragma once
// What the processor-fault test expects of each fault on this system: the rows of its
// table and how a run ends without the handler (fault_runs_<system>.cpp).
#include <cstdint>
#include <ostream>
#include <string>

namespace fault_runs {

struct FaultRun {
  const char* fault;     // the name commit_fault takes
  int number;            // the exit status; 0: the run goes on and ends normally
  bool in_program_code;  // the location is an instruction of the executable itself
  const char* x86_only;  // why the row holds on x86 only; nullptr: on every processor
  // Empty where the row holds, else why not; nullptr: wherever x86_only allows.
  std::string (*unavailable)() = nullptr;
};

// A fault committed after the handler was removed, and how the system then ends the run.
struct UnhandledRun {
  const char* fault;
  int signal;       // the signal that ends it, 0 where the system ends it with a status
  int exit_status;  // -1 where a signal ends it
  std::string (*unavailable)() = nullptr;
};

// Shown by its name in the test's name.
inline void PrintTo(const FaultRun& run, std::ostream* out) { *out << run.fault; }

extern const FaultRun FAULT_RUNS[];
extern const int FAULT_RUN_COUNT;
extern const UnhandledRun UNHANDLED_RUNS[];
extern const int UNHANDLED_RUN_COUNT;

// True when `location` is an address of the commit_fault image.
bool lies_in_image(std::uint64_t location);

}  // namespace fault_runs
