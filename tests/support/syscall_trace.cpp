/*
 * Finds strace on the search path, runs a program under it and turns the text record it leaves
 * into a list of calls. A traced run wraps the program's own arguments in a strace command line,
 * sends the record to a scratch file and parses that file once the run is over. A separate probe,
 * made once per process, tells whether tracing and injection work here; callers need its empty
 * answer before they trace.
 */
#include "tests/support/syscall_trace.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace test_support {

namespace {

// Takes the first executable match in PATH order; an empty string means there is none.
std::string find_strace() {
  const char* path = std::getenv("PATH");
  std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string directory; std::getline(directories, directory, ':');) {
    const std::string candidate = directory + "/strace";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::vector<Syscall> parse_record(const std::string& path) {
  // "1234 name(arguments) = result[ ERRNO (text)][ (INJECTED)]"; signal and exit lines
  // ("--- SIGPIPE ...", "+++ exited with 0 +++") are no calls.
  static const std::regex call_line(R"(^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(\S+)(.*)$)");
  static const std::regex error_name(R"(^\s+(E[A-Z0-9]+)\b)");
  std::vector<Syscall> calls;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, call_line)) continue;
    Syscall call;
    call.name = match[1];
    call.arguments = match[2];
    call.result = match[3];
    // A named copy, because the matches in error point into it. For "= -1 EACCES (Permission
    // denied) (INJECTED)" it holds everything after the -1.
    const std::string rest = match[4];
    std::smatch error;
    if (std::regex_search(rest, error, error_name)) call.error = error[1];
    call.injected = rest.find("(INJECTED)") != std::string::npos;
    call.line = line;
    calls.push_back(call);
  }
  return calls;
}

}  // namespace

const std::string& file_status_call() {
  static const std::string name = std::string(TEST_PROCESSOR) == "i686" ? "fstat64" : "fstat";
  return name;
}

std::string syscall_tampering_unavailable() {
  // The initialiser runs on the first call only, so strace is probed once and later calls return
  // the same answer.
  static const std::string reason = [] {
    if (!emulator_command().empty()) {
      return std::string("strace would follow the emulator's system calls, not the program's");
    }
    const std::string strace = find_strace();
    if (strace.empty()) return std::string("strace is not installed");
    ScratchDir dir;
    // /bin/true opens files through openat only: an injection into open that is never
    // met still shows that strace may attach here and understands the option.
    RunOptions options;
    options.arguments = {"-f",       "-o", "/dev/null", "-e", "inject=open:error=EACCES:when=1",
                         "/bin/true"};
    const RunResult result = run_host_tool(strace, dir.path(), options);
    if (result.exit_status != 0) {
      return "strace cannot trace or tamper with system calls here: " + result.standard_error;
    }
    return std::string();
  }();
  return reason;
}

TracedRun run_traced(const std::string& binary, const std::string& directory,
                     const std::vector<std::string>& strace_options, RunOptions options) {
  const ScratchDir record_dir;
  const std::string record = record_dir.file("strace.txt");
  // -f follows child processes too; -s 64 cuts longer strings in the record, so a test cannot
  // match such an argument whole.
  std::vector<std::string> arguments = {"-f", "-qq", "-s", "64", "-o", record};
  arguments.insert(arguments.end(), strace_options.begin(), strace_options.end());
  // Ends strace's options, so that nothing in the program's own arguments is taken for one.
  arguments.push_back("--");
  arguments.push_back(binary);
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  options.arguments = arguments;

  TracedRun traced;
  traced.run = run_host_tool(find_strace(), directory, options);
  traced.calls = parse_record(record);
  return traced;
}

}  // namespace test_support
