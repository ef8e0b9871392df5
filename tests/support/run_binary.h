#pragma once
// Runs a real executable in a scratch directory, as a user would, and captures what it
// printed and how it ended.
#include <chrono>
#include <string>
#include <vector>

namespace test_support {

// A fresh directory under the system's temporary folder, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  bool exists(const std::string& name) const;
  std::string read(const std::string& name) const;
  // The same for a file anywhere, by its path.
  static void write_file(const std::string& path, const std::string& bytes);
  static std::string read_file(const std::string& path);

 private:
  std::string path_;
};

// captured: a pipe read by the test. closed: no descriptor 1. full: /dev/full. reader_gone:
// a pipe whose reading end is already closed, so that a write to it fails with EPIPE.
enum class StandardOutput { captured, closed, full, reader_gone };

struct RunOptions {
  StandardOutput standard_output = StandardOutput::captured;
  std::vector<std::string> arguments;  // after the program's name
  // The largest file the child may write (RLIMIT_FSIZE), in bytes; negative: no limit set.
  long file_size_limit = -1;
  // A run still going after this long is killed with its process group and reported as
  // hung: it catches a hang, and measures nothing.
  int hang_seconds = 30;
  bool standard_input_closed = false;  // else /dev/null
  // The options from here on are Linux's, as the file size limit is. The most descriptors
  // the child may have open (RLIMIT_NOFILE); negative: no limit set.
  long descriptor_limit = -1;
  // A signal sent to the child while it runs: signal_delay after its start, or as soon as
  // it has written to standard output; 0: none. To the child alone, or to its process
  // group, every process it started too, as a terminal sends a control-C.
  int signal = 0;
  std::chrono::microseconds signal_delay{0};
  bool signal_at_first_output = false;
  bool signal_to_group = false;
};

struct RunResult {
  int exit_status = -1;  // -1 when ended by a signal
  int signal = 0;        // the signal that ended it, 0 if none
  bool hung = false;     // killed after RunOptions::hang_seconds
  std::string standard_output;
  std::string standard_error;
  // Linux only: from the start of the child to the end of its output, when its
  // descriptors closed.
  std::chrono::microseconds duration{0};
};

// Runs a program of this build: through the build's emulator where it has one (a build
// for another processor), else directly.
RunResult run_binary(const std::string& binary, const std::string& directory,
                     const RunOptions& options = {});
// Runs a tool of this machine itself, such as strace or setpriv, never through the emulator.
RunResult run_host_tool(const std::string& tool, const std::string& directory,
                        const RunOptions& options = {});

// The words that run a program of this build ahead of its own: the emulator and its
// options, or nothing where the programs run natively or the test itself runs in the
// emulated machine. TRIANGLE_PROGRAM_EMULATOR in the environment, if set, gives them
// instead. For a host tool that starts one.
const std::vector<std::string>& emulator_command();

// Empty when a program of this build meets the floating-point faults of the run's control
// word; otherwise the reason it does not. qemu-i386 computes as if the x87 unit's
// exceptions were all masked, whatever the control word says; qemu-system-i386 raises a
// pending one only at an explicit fwait, not at the store that would meet it.
std::string arithmetic_faults_unavailable();

// The real triangle_area under test.
const std::string& triangle_area_path();

}  // namespace test_support
