// Runs ended from outside. A control-C (SIGINT) at any moment ends a run once: at most one
// message, whole, and one status, the run's own, 217, or the signal itself before the
// handler is there. Over many directories it ends the whole run: the directory in
// progress ends as a run of its own would, and no later one is entered, also in each of
// the runs that xargs started. SIGTERM, SIGHUP and SIGQUIT end the process by their
// default action. Besides, the other edges of a run
// over many directories: failed directories keep no descriptor, and a name longer than
// the message line goes out whole.
//
// The random tests send the signal at a delay spread over the length of a run, measured
// first, so that they work alike natively and through an emulator; their runs go on
// several at once, and stop at a deadline if they have not all run. The seed and each
// outcome's count are printed; INTERRUPTED_RUN_SEED gives the same delays again, and
// INTERRUPTED_RUNS another number of single runs (the runs over many directories are a
// sixth of it), run to the end whatever it takes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_outcome.h"
#include "tests/support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using test_support::RunOptions;
using test_support::RunResult;
using test_support::ScratchDir;

const std::string PREVIOUS_OUTPUT = "previous\r\n";
constexpr int CONTROL_C = 217;
constexpr int TOO_MANY_OPEN_FILES = 4;

// ---------------------------------------------------------------------------------------
// What a directory holds, and the runs that are held to runs of their own.

enum class Layout {
  input,                // "input.txt", and an older "output.txt"
  no_input,             // an empty directory
  input_is_directory,   // "input.txt" is a directory
  output_is_directory,  // "input.txt", and "output.txt" is a directory
  file,                 // a file, not a directory: it cannot be entered
  missing,              // nothing: it cannot be entered
};

struct DirectoryCase {
  const char* name;
  Layout layout;
  std::string input;
  bool succeeds;
  bool needs_arithmetic_faults;  // ends with 207, which the build may not raise
};

const std::string INVALID_NUMBER = e2e::lines({"1", "x", "3"});
const std::string NEGATIVE_SUM = e2e::lines({"0", "46341", "0", "0", "0", "0"});
const std::string NO_TRIANGLE = e2e::lines({"0", "111399", "0", "23816", "0", "69250"});

const DirectoryCase DIRECTORY_CASES[] = {
    {"example", Layout::input, e2e::EXAMPLE_INPUT, true, false},
    {"missing values", Layout::input, e2e::lines({"0", "3", "0", "4"}), true, false},
    {"wide area", Layout::input, e2e::lines({"0", "31846", "0", "17381", "0", "25547"}), true,
     false},
    {"invalid number", Layout::input, INVALID_NUMBER, false, false},
    {"negative sum", Layout::input, NEGATIVE_SUM, false, true},
    {"no triangle", Layout::input, NO_TRIANGLE, false, true},
    {"no input", Layout::no_input, "", false, false},
    {"input is a directory", Layout::input_is_directory, "", false, false},
    {"output is a directory", Layout::output_is_directory, e2e::EXAMPLE_INPUT, false, false},
    {"a file", Layout::file, "", false, false},
    {"missing", Layout::missing, "", false, false},
};

bool available(const DirectoryCase& c) {
  return !c.needs_arithmetic_faults || test_support::arithmetic_faults_unavailable().empty();
}

bool enterable(Layout layout) { return layout != Layout::file && layout != Layout::missing; }

void lay_out(const fs::path& dir, const DirectoryCase& c) {
  switch (c.layout) {
    case Layout::missing: return;
    case Layout::file: ScratchDir::write_file(dir.string(), "not a directory\r\n"); return;
    default: break;
  }
  fs::create_directories(dir);
  if (c.layout == Layout::input || c.layout == Layout::output_is_directory) {
    ScratchDir::write_file((dir / "input.txt").string(), c.input);
  }
  if (c.layout == Layout::input)
    ScratchDir::write_file((dir / "output.txt").string(), PREVIOUS_OUTPUT);
  if (c.layout == Layout::input_is_directory) fs::create_directory(dir / "input.txt");
  if (c.layout == Layout::output_is_directory) fs::create_directory(dir / "output.txt");
}

// "output.txt" as the test compares it: its bytes, or what stands in its place.
std::string output_of(const fs::path& dir) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(dir / "output.txt", error);
  if (status.type() == fs::file_type::directory) return "(directory)";
  if (status.type() != fs::file_type::regular) return "(none)";
  return ScratchDir::read_file((dir / "output.txt").string());
}

// What a case's directory gives when run alone: the message after the operand's name
// (empty for a success) and "output.txt" before and after.
struct SingleResult {
  std::string message;
  int status = 0;
  std::string before;
  std::string after;
};

SingleResult run_alone(const DirectoryCase& c) {
  const ScratchDir root;
  const fs::path dir = fs::path(root.path()) / "d";
  lay_out(dir, c);
  SingleResult result;
  result.before = output_of(dir);
  if (enterable(c.layout)) {
    const RunResult run =
        test_support::run_binary(test_support::triangle_area_path(), dir.string());
    result.message = run.standard_output;
    result.status = run.exit_status;
  } else {
    // An operand that cannot be entered has no run of its own: its message is the one
    // that a run over it alone gives.
    const RunResult run =
        test_support::run_binary(test_support::triangle_area_path(), root.path(),
                                 {test_support::StandardOutput::captured, {"--dirs", "d"}});
    result.message = run.standard_output.rfind("d: ", 0) == 0 ? run.standard_output.substr(3) : "";
    result.status = run.exit_status;
  }
  result.after = output_of(dir);
  return result;
}

// ---------------------------------------------------------------------------------------
// Many runs at once.

// The runs that go on at once: a share of a machine that runs other tests beside.
constexpr int WORKERS = 4;

// Runs job(i, worker) for i = 0, 1, ... up to count, on WORKERS threads, until the deadline
// has passed; returns how many ran. Every i below the count returned has run.
int run_in_parallel(int count, Clock::time_point deadline,
                    const std::function<void(int, int)>& job) {
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::vector<std::thread> workers;
  for (int worker = 0; worker < WORKERS; ++worker) {
    workers.emplace_back([&, worker] {
      for (;;) {
        if (Clock::now() >= deadline) return;
        const int i = next++;
        if (i >= count) return;
        job(i, worker);
        ++done;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  return std::min(done.load(), next.load());
}

std::uint64_t seed() {
  const char* text = std::getenv("INTERRUPTED_RUN_SEED");
  return text != nullptr ? std::strtoull(text, nullptr, 0) : 20261218;
}

// The number of single runs, and whether a deadline may cut them short.
struct RunCount {
  int count;
  bool deadline;
};

RunCount single_run_count() {
  const char* text = std::getenv("INTERRUPTED_RUNS");
  if (text != nullptr) return {std::atoi(text), false};
  return {6000, true};
}

// A random loop stops here, so that its test ends within a minute with the measuring
// before it and the checks after it.
constexpr auto LOOP_TIME = std::chrono::seconds(40);

Clock::time_point loop_deadline(const RunCount& count) {
  return count.deadline ? Clock::now() + LOOP_TIME : Clock::time_point::max();
}

// The delays reach a little past the measured run, so that its last moments are met too.
microseconds random_delay(std::mt19937_64& random, microseconds run_length) {
  const std::int64_t spread = run_length.count() * 5 / 4 + 1;
  return microseconds(static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(spread)));
}

microseconds median(std::vector<microseconds> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The first faults of a random loop, each with what replays it.
class FaultLog {
 public:
  void add(const std::string& fault) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (faults_.size() < SHOWN) faults_.push_back(fault);
    ++count_;
  }
  void report() const {
    for (const std::string& fault : faults_) ADD_FAILURE() << fault;
    if (count_ > faults_.size()) ADD_FAILURE() << count_ - faults_.size() << " more runs failed";
  }

 private:
  static constexpr std::size_t SHOWN = 10;
  std::mutex mutex_;
  std::vector<std::string> faults_;
  std::size_t count_ = 0;
};

std::string printable(const std::string& bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    if (c == '\r')
      text += "\\r";
    else if (c == '\n')
      text += "\\n";
    else
      text += c;
  }
  return text + "\"";
}

std::string describe(const RunResult& run) {
  std::ostringstream text;
  if (run.hung) text << "hung, ";
  if (run.signal != 0)
    text << "killed by signal " << run.signal;
  else
    text << "exit " << run.exit_status;
  text << ", standard output " << printable(run.standard_output);
  if (!run.standard_error.empty()) text << ", standard error " << printable(run.standard_error);
  return text.str();
}

// The report that run_command appends to a hung run's standard error: "[hung child ...]".
constexpr const char* HUNG_CHILD_REPORT = "[hung child ";

// qemu-user (7.2, Debian's) has been seen to hang in its own start when a SIGINT reaches it
// there, before it runs any of the program: its process waits on a futex with every signal
// blocked and no processor time counted, as the report of a hung run shows it (about once
// in 5,000 single runs under qemu-aarch64; never in 30,000 runs of the shipped program on
// this processor). The kernel names that wait futex_wait_queue or __futex_wait, by its
// version. Such a run says nothing of the program; it is counted apart, and only where an
// emulator runs the programs.
bool emulator_hung_in_its_start(const RunResult& run) {
  if (!run.hung || test_support::emulator_command().empty() || !run.standard_output.empty())
    return false;
  const std::size_t wchan = run.standard_error.find("wchan ");
  if (wchan == std::string::npos) return false;
  const std::size_t name_end = run.standard_error.find(';', wchan);
  return run.standard_error.substr(wchan, name_end - wchan).find("futex") != std::string::npos &&
         run.standard_error.find("utime 0 stime 0]") != std::string::npos;
}

// qemu-user (the same) has also been seen to hang at its end, after the program's own exit,
// when a SIGINT reached it then: the process's first thread has ended, a zombie, while
// another of qemu's own threads never does, so the process is never reaped (once in about
// 9,000 runs over many directories and 54,000 single runs under qemu-aarch64 on a busy
// machine; the program is single-threaded). The kernel keeps the program's exit status
// through the kill that ends the hang, so the run is judged as the program left it; such
// runs are counted.
bool emulator_hung_at_its_exit(const RunResult& run) {
  return run.hung && !test_support::emulator_command().empty() &&
         run.standard_error.find(HUNG_CHILD_REPORT) != std::string::npos &&
         run.standard_error.find("State:\tZ (zombie)") != std::string::npos;
}

// The run as the program ended it, where only the emulator hung after the program's exit.
RunResult as_the_program_ended(RunResult run, std::atomic<int>& exit_hangs) {
  if (emulator_hung_at_its_exit(run)) {
    run.hung = false;
    run.standard_error.erase(run.standard_error.find(HUNG_CHILD_REPORT));
    ++exit_hangs;
  }
  return run;
}

// An emulator may report a signal that ended its program on its own standard error.
bool standard_error_allowed(const RunResult& run) {
  return run.standard_error.empty() ||
         (run.signal != 0 && !test_support::emulator_command().empty());
}

// ---------------------------------------------------------------------------------------
// Single runs given SIGINT at random moments.

struct SingleInput {
  const DirectoryCase& directory;
  SingleResult alone;
  microseconds run_length{0};
};

// How an interrupted single run ended, or why it ended in no way it may.
enum class Ending { killed, control_c, own, emulator_hung, fault };
const char* const ENDING_NAMES[] = {"killed by SIGINT", "217", "its own", "emulator hung"};
constexpr int ENDING_COUNT = 4;

Ending ending_of(const RunResult& run, const SingleInput& input, const std::string& output,
                 std::string& fault) {
  const auto fails = [&](const std::string& why) {
    fault = why + ": " + describe(run) + ", output.txt " + printable(output);
    return Ending::fault;
  };
  if (emulator_hung_in_its_start(run) && output == input.alone.before) return Ending::emulator_hung;
  if (run.hung) return fails("hung");
  if (!standard_error_allowed(run)) return fails("wrote to standard error");
  if (run.signal == SIGINT) {
    // Only before the handler is there, when the program has done nothing.
    if (!run.standard_output.empty() || output != input.alone.before) {
      return fails("killed by SIGINT after it had begun");
    }
    return Ending::killed;
  }
  if (run.signal != 0) return fails("killed by another signal");
  if (run.exit_status == input.alone.status && run.standard_output == input.alone.message) {
    if (output != input.alone.after) return fails("its own ending, another output.txt");
    return Ending::own;
  }
  if (run.exit_status == CONTROL_C && e2e::is_error_line(run.standard_output, CONTROL_C)) {
    // Ended before its own end began: output.txt as it was, or, for a success, emptied
    // by its opening or already written.
    const bool kept = output == input.alone.before ||
                      (input.directory.succeeds && (output == "" || output == input.alone.after));
    if (!kept) return fails("217, and output.txt as no interrupted run leaves it");
    return Ending::control_c;
  }
  return fails("neither its own ending nor 217");
}

TEST(InterruptedRun, ControlCAtAnyMomentEndsASingleRunOnce) {
  std::vector<SingleInput> inputs;
  for (const char* name : {"invalid number", "no triangle", "example"}) {
    for (const DirectoryCase& c : DIRECTORY_CASES) {
      if (c.name == std::string(name) && available(c)) inputs.push_back({c, run_alone(c)});
    }
  }
  for (const SingleInput& input : inputs) {
    SCOPED_TRACE(input.directory.name);
    if (input.directory.succeeds) {
      ASSERT_EQ(input.alone.status, 0) << input.alone.message;
    } else {
      ASSERT_TRUE(e2e::is_error_line(input.alone.message, input.alone.status));
    }
  }

  // Each run in a directory of its worker's, laid out again before it.
  std::vector<std::unique_ptr<ScratchDir>> dirs;
  for (int worker = 0; worker < WORKERS; ++worker) dirs.push_back(std::make_unique<ScratchDir>());
  const auto run_once = [&](const SingleInput& input, int worker, const RunOptions& options,
                            std::string& output) {
    const ScratchDir& dir = *dirs[worker];
    dir.write("input.txt", input.directory.input);
    dir.write("output.txt", PREVIOUS_OUTPUT);
    const RunResult run =
        test_support::run_binary(test_support::triangle_area_path(), dir.path(), options);
    output = output_of(dir.path());
    return run;
  };

  // The length of each input's run, as long as it is while the others run beside it.
  constexpr int MEASURED = 40;
  std::vector<std::vector<microseconds>> lengths(inputs.size(),
                                                 std::vector<microseconds>(MEASURED));
  FaultLog faults;
  run_in_parallel(MEASURED * static_cast<int>(inputs.size()), Clock::time_point::max(),
                  [&](int i, int worker) {
                    const std::size_t which = static_cast<std::size_t>(i) % inputs.size();
                    std::string output;
                    const RunResult run = run_once(inputs[which], worker, {}, output);
                    std::string fault;
                    if (ending_of(run, inputs[which], output, fault) != Ending::own) {
                      faults.add(std::string(inputs[which].directory.name) +
                                 " not interrupted: " + describe(run));
                    }
                    lengths[which][static_cast<std::size_t>(i) / inputs.size()] = run.duration;
                  });
  faults.report();
  if (HasFailure()) return;
  for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i].run_length = median(lengths[i]);

  const RunCount count = single_run_count();
  const std::uint64_t run_seed = seed();
  std::vector<microseconds> delays;
  std::mt19937_64 random(run_seed);
  for (int i = 0; i < count.count; ++i) {
    delays.push_back(
        random_delay(random, inputs[static_cast<std::size_t>(i) % inputs.size()].run_length));
  }
  std::vector<std::array<std::atomic<int>, ENDING_COUNT>> endings(inputs.size());
  for (auto& counts : endings) {
    for (auto& n : counts) n = 0;
  }
  std::atomic<int> exit_hangs{0};
  const Clock::time_point start = Clock::now();
  const int ran = run_in_parallel(count.count, loop_deadline(count), [&](int i, int worker) {
    const SingleInput& input = inputs[static_cast<std::size_t>(i) % inputs.size()];
    RunOptions options;
    options.signal = SIGINT;
    options.signal_delay = delays[static_cast<std::size_t>(i)];
    options.hang_seconds = 10;
    std::string output;
    const RunResult run =
        as_the_program_ended(run_once(input, worker, options, output), exit_hangs);
    std::string fault;
    const Ending ending = ending_of(run, input, output, fault);
    if (ending == Ending::fault) {
      std::ostringstream what;
      what << input.directory.name << ", run " << i << " of seed " << run_seed << ", SIGINT after "
           << options.signal_delay.count() << " us: " << fault;
      faults.add(what.str());
      return;
    }
    ++endings[static_cast<std::size_t>(i) % inputs.size()][static_cast<int>(ending)];
  });
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  faults.report();

  std::printf("%d of %d single runs in %.1f s, seed %llu; the emulator hung at its exit %d\n", ran,
              count.count, seconds, static_cast<unsigned long long>(run_seed), exit_hangs.load());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    std::printf("  %-15s run %6lld us, delays up to %6lld us:", inputs[i].directory.name,
                static_cast<long long>(inputs[i].run_length.count()),
                static_cast<long long>(inputs[i].run_length.count() * 5 / 4));
    for (int e = 0; e < ENDING_COUNT; ++e)
      std::printf("  %s %d", ENDING_NAMES[e], endings[i][e].load());
    std::printf("\n");
  }
  RecordProperty("single_runs", ran);
}

// ---------------------------------------------------------------------------------------
// Runs over many directories, and how far they got.

struct Operand {
  std::string name;
  const DirectoryCase* directory;
  const SingleResult* alone;
};

std::vector<std::string> dirs_arguments(const std::vector<Operand>& operands) {
  std::vector<std::string> arguments = {"--dirs"};
  for (const Operand& operand : operands) arguments.push_back(operand.name);
  return arguments;
}

void lay_out(const ScratchDir& root, const std::vector<Operand>& operands) {
  for (const Operand& operand : operands)
    lay_out(fs::path(root.path()) / operand.name, *operand.directory);
}

std::string record_of(const Operand& operand) {
  return operand.alone->message.empty() ? "" : operand.name + ": " + operand.alone->message;
}

// Where a run over many directories stopped, read from what it left: each operand up to
// `stopped` ended as its run of its own; `interrupted` is the one that ended with 217
// instead, if any; every operand after them is untouched. Empty `fault` when what the run
// left reads so; `complete` when every operand ran as its own.
struct DirsOutcome {
  std::string fault;
  bool complete = false;
  bool interrupted = false;
  std::size_t stopped = 0;  // operands that ran as their own
  int first_status = 0;     // of the first of those that failed
};

// `partial_allowed`: the operand after the last as its own may have been left in mid-run,
// without a line, as a process ended by a signal's default action leaves it.
DirsOutcome read_dirs_run(const ScratchDir& root, const std::vector<Operand>& operands,
                          const std::string& standard_output, bool partial_allowed) {
  DirsOutcome outcome;
  const auto fails = [&](const std::string& why) {
    outcome.fault = why;
    return outcome;
  };
  // Whole lines, in order, each of one operand.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < standard_output.size();) {
    const std::size_t end = standard_output.find("\r\n", at);
    if (end == std::string::npos)
      return fails("a line without its end: " + printable(standard_output.substr(at)));
    lines.push_back(standard_output.substr(at, end + 2 - at));
    at = end + 2;
  }
  std::size_t line = 0;
  std::size_t i = 0;
  for (; i < operands.size(); ++i) {
    const Operand& operand = operands[i];
    const std::string record = record_of(operand);
    const bool has_record = !record.empty() && line < lines.size() && lines[line] == record;
    if (!(record.empty() || has_record)) break;
    const std::string output = output_of(fs::path(root.path()) / operand.name);
    if (output != operand.alone->after) break;
    if (has_record) {
      ++line;
      if (outcome.first_status == 0) outcome.first_status = operand.alone->status;
    }
  }
  outcome.stopped = i;
  std::size_t untouched_from = i;
  // The operand that ended with 217 instead of as its own: the one after those, or a
  // success among them that had written its output when the signal came.
  const auto ended_by_control_c = [&](std::size_t j) {
    const std::string prefix = operands[j].name + ": ";
    return line < lines.size() && lines[line].rfind(prefix, 0) == 0 &&
           e2e::is_error_line(lines[line].substr(prefix.size()), CONTROL_C);
  };
  std::size_t stopped_at = i;
  if (i > 0 && record_of(operands[i - 1]).empty() && ended_by_control_c(i - 1)) stopped_at = i - 1;
  if (stopped_at < operands.size()) {
    const Operand& operand = operands[stopped_at];
    const std::string output = output_of(fs::path(root.path()) / operand.name);
    // As a run of its own that is stopped in mid-run leaves it.
    const bool kept =
        output == operand.alone->before ||
        (operand.directory->succeeds && (output == "" || output == operand.alone->after));
    if (ended_by_control_c(stopped_at)) {
      if (!kept)
        return fails(operand.name + " ended with 217, its output.txt " + printable(output));
      outcome.interrupted = true;
      outcome.stopped = stopped_at;
      ++line;
      untouched_from = stopped_at + 1;
    } else if (partial_allowed && output != operand.alone->before) {
      if (!kept) return fails(operand.name + " stopped, its output.txt " + printable(output));
      untouched_from = stopped_at + 1;
    }
  }
  if (line < lines.size()) {
    const bool named = std::any_of(operands.begin(), operands.end(), [&](const Operand& operand) {
      return lines[line].rfind(operand.name + ": ", 0) == 0;
    });
    const std::string where = outcome.stopped < operands.size()
                                  ? "the run stopped at " + operands[outcome.stopped].name
                                  : "the last operand";
    return fails("line " + std::to_string(line + 1) + " " + printable(lines[line]) +
                 (named ? " after " + where + (outcome.interrupted ? " with 217" : "")
                        : " is no directory's record") +
                 ", after " + std::to_string(outcome.stopped) + " operands as their own");
  }
  for (std::size_t j = untouched_from; j < operands.size(); ++j) {
    const std::string output = output_of(fs::path(root.path()) / operands[j].name);
    if (output != operands[j].alone->before) {
      return fails(operands[j].name + " touched after the run stopped at " +
                   std::to_string(outcome.stopped) + ": output.txt " + printable(output));
    }
  }
  outcome.complete = outcome.stopped == operands.size();
  return outcome;
}

// The cases of the random runs over many directories, each with its run of its own.
struct CaseTable {
  std::vector<const DirectoryCase*> cases;
  std::vector<SingleResult> alone;
};

CaseTable case_table() {
  CaseTable table;
  for (const DirectoryCase& c : DIRECTORY_CASES) {
    if (!available(c)) continue;
    table.cases.push_back(&c);
    table.alone.push_back(run_alone(c));
  }
  return table;
}

// A random tree's operands, d000 and on: about one in four succeeds.
std::vector<Operand> random_operands(const CaseTable& table, std::mt19937_64& random, int count) {
  std::vector<Operand> operands;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "d%03d", i);
    const std::size_t which = random() % table.cases.size();
    operands.push_back({name, table.cases[which], &table.alone[which]});
  }
  return operands;
}

// ---------------------------------------------------------------------------------------
// Runs over many directories given SIGINT at random moments.

TEST(InterruptedRun, ControlCAtAnyMomentEndsTheWholeRunOverManyDirectories) {
  const CaseTable table = case_table();
  for (std::size_t i = 0; i < table.cases.size(); ++i) {
    SCOPED_TRACE(table.cases[i]->name);
    if (table.cases[i]->succeeds) {
      ASSERT_EQ(table.alone[i].status, 0) << table.alone[i].message;
    } else {
      ASSERT_TRUE(e2e::is_error_line(table.alone[i].message, table.alone[i].status));
    }
  }
  constexpr int OPERANDS = 200;
  const std::uint64_t run_seed = seed();
  const RunCount singles = single_run_count();
  const RunCount count = {singles.count / 6, singles.deadline};

  // One tree of mixed directories, laid out for each worker; run i takes them in an order
  // of its own, from the seed and i, and afterwards the outputs it wrote are put back.
  std::mt19937_64 layout_random(run_seed);
  const std::vector<Operand> tree = random_operands(table, layout_random, OPERANDS);
  std::vector<std::unique_ptr<ScratchDir>> roots;
  const auto lay_out_tree = [&](std::unique_ptr<ScratchDir>& root) {
    root = std::make_unique<ScratchDir>();
    lay_out(*root, tree);
  };
  for (int worker = 0; worker < WORKERS; ++worker) lay_out_tree(roots.emplace_back());
  const auto restore = [&](std::unique_ptr<ScratchDir>& root) {
    for (const Operand& operand : tree) {
      const fs::path dir = fs::path(root->path()) / operand.name;
      if (output_of(dir) == operand.alone->before) continue;
      if (operand.directory->layout != Layout::input) return lay_out_tree(root);
      ScratchDir::write_file((dir / "output.txt").string(), PREVIOUS_OUTPUT);
    }
  };

  std::atomic<int> emulator_hangs{0};
  std::atomic<int> exit_hangs{0};
  FaultLog faults;
  const auto trial = [&](int i, int worker, const RunOptions& options, microseconds* length) {
    std::vector<Operand> operands = tree;
    std::shuffle(operands.begin(), operands.end(),
                 std::mt19937_64(run_seed + static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ULL));
    const ScratchDir& root = *roots[static_cast<std::size_t>(worker)];
    RunOptions with_operands = options;
    with_operands.arguments = dirs_arguments(operands);
    const RunResult run = as_the_program_ended(
        test_support::run_binary(test_support::triangle_area_path(), root.path(), with_operands),
        exit_hangs);
    if (length != nullptr) *length = run.duration;
    DirsOutcome outcome = read_dirs_run(root, operands, run.standard_output, false);
    if (outcome.fault.empty() && emulator_hung_in_its_start(run) && outcome.stopped == 0 &&
        !outcome.interrupted) {
      ++emulator_hangs;
    } else if (outcome.fault.empty()) {
      if (run.hung)
        outcome.fault = "hung";
      else if (!standard_error_allowed(run))
        outcome.fault = "wrote to standard error";
      else if (run.signal == SIGINT) {
        // Only before the handler is there, when the program has done nothing.
        if (outcome.stopped != 0 || outcome.interrupted)
          outcome.fault = "killed by SIGINT after it had begun";
      } else if (run.signal != 0) {
        outcome.fault = "killed by another signal";
      } else if (run.exit_status != CONTROL_C) {
        // Its own status only when the signal came after its last directory, or never.
        if (!outcome.complete)
          outcome.fault = "stopped early, not with 217";
        else if (run.exit_status != outcome.first_status)
          outcome.fault = "not the first failure's status";
      }
    }
    if (!outcome.fault.empty()) {
      std::ostringstream what;
      what << "run " << i << " of seed " << run_seed;
      if (options.signal != 0) what << ", SIGINT after " << options.signal_delay.count() << " us";
      what << ": " << outcome.fault << "; " << describe(run);
      faults.add(what.str());
    }
    restore(roots[static_cast<std::size_t>(worker)]);
    return outcome;
  };

  // The length of a run over all its operands, uninterrupted; those runs count too. A
  // tree's first run is the quickest: the outputs it replaces are not on the disk yet.
  constexpr int MEASURED = 3 * WORKERS;
  std::vector<microseconds> lengths(MEASURED);
  run_in_parallel(MEASURED, Clock::time_point::max(), [&](int i, int worker) {
    const DirsOutcome outcome = trial(-1 - i, worker, {}, &lengths[static_cast<std::size_t>(i)]);
    if (outcome.fault.empty() && !outcome.complete) faults.add("uninterrupted run stopped early");
  });
  faults.report();
  if (HasFailure()) return;
  const microseconds run_length = median(lengths);

  std::vector<microseconds> delays;
  std::mt19937_64 random(run_seed);
  for (int i = 0; i < count.count; ++i) delays.push_back(random_delay(random, run_length));
  std::atomic<int> killed{0};
  std::atomic<int> in_a_directory{0};
  std::atomic<int> between{0};
  std::atomic<int> complete{0};
  const Clock::time_point start = Clock::now();
  const int ran = run_in_parallel(count.count, loop_deadline(count), [&](int i, int worker) {
    RunOptions options;
    options.signal = SIGINT;
    options.signal_delay = delays[static_cast<std::size_t>(i)];
    options.hang_seconds = 20;
    const DirsOutcome outcome = trial(i, worker, options, nullptr);
    if (!outcome.fault.empty()) return;
    if (outcome.complete)
      ++complete;
    else if (outcome.interrupted)
      ++in_a_directory;
    else if (outcome.stopped == 0)
      ++killed;
    else
      ++between;
  });
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  faults.report();
  std::printf(
      "%d of %d runs over %d directories in %.1f s, seed %llu; a run %lld us, delays up to "
      "%lld us\n  stopped before any directory %d, with a 217 line %d, without one after a "
      "directory %d, after all directories %d; the emulator hung in its start %d, at its exit "
      "%d\n",
      ran, count.count, OPERANDS, seconds, static_cast<unsigned long long>(run_seed),
      static_cast<long long>(run_length.count()),
      static_cast<long long>(run_length.count() * 5 / 4), killed.load(), in_a_directory.load(),
      between.load(), complete.load(), emulator_hangs.load(), exit_hangs.load());
  RecordProperty("directory_runs", ran);
}

// ---------------------------------------------------------------------------------------
// The signals that keep their default action.

// Failures between successes, and in the middle a directory whose "input.txt" is a FIFO
// that nobody writes: the run cannot end before it has taken the signal, which is sent
// at its first line.
TEST(InterruptedRun, OtherSignalsEndARunOverManyDirectoriesByTheirDefaultAction) {
  const CaseTable table = case_table();
  constexpr int OPERANDS = 2000;
  constexpr int FIFO_AT = 1500;
  std::vector<Operand> operands;
  for (int i = 0; i < OPERANDS; ++i) {
    const std::size_t which = static_cast<std::size_t>(i) % table.cases.size();
    operands.push_back({"d" + std::to_string(i), table.cases[which], &table.alone[which]});
  }
  const SingleResult blocked = {"", 0, "(none)", "(none)"};
  const DirectoryCase fifo = {"fifo", Layout::no_input, "", false, false};
  operands[FIFO_AT] = {"fifo", &fifo, &blocked};
  struct Row {
    const char* name;
    int signal;
  };
  for (const Row row : {Row{"SIGTERM", SIGTERM}, Row{"SIGHUP", SIGHUP}, Row{"SIGQUIT", SIGQUIT}}) {
    SCOPED_TRACE(row.name);
    const ScratchDir root;
    lay_out(root, operands);
    ASSERT_EQ(mkfifo((fs::path(root.path()) / "fifo" / "input.txt").c_str(), 0600), 0);
    RunOptions options;
    options.arguments = dirs_arguments(operands);
    options.signal = row.signal;
    options.signal_at_first_output = true;
    options.hang_seconds = 20;
    const RunResult run =
        test_support::run_binary(test_support::triangle_area_path(), root.path(), options);
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.signal, row.signal) << describe(run).substr(0, 400);
    // Everything it wrote came before the signal: whole lines of the directories as runs
    // of their own, at most one directory cut off without its line, none entered after.
    const DirsOutcome outcome = read_dirs_run(root, operands, run.standard_output, true);
    EXPECT_EQ(outcome.fault, "");
    EXPECT_FALSE(outcome.interrupted);
    std::printf("%s: %zu directories as their own before the end\n", row.name, outcome.stopped);
  }
}

// A control-C at a terminal goes to its whole process group: xargs and every run it
// started. Each batch of xargs ends with a directory whose "input.txt" is a FIFO that
// nobody writes, so that a run that went on after the signal would wait there for ever
// and hold the output open; none may, and each batch stops as one run over many
// directories stops, at the FIFO at the latest.
TEST(InterruptedRun, ControlCToTheProcessGroupStopsXargsAndEveryRun) {
  const CaseTable table = case_table();
  constexpr int BATCHES = 8;
  constexpr int BATCH = 300;
  const SingleResult blocked = {"", 0, "(none)", "(none)"};
  const DirectoryCase fifo = {"fifo", Layout::no_input, "", false, false};
  std::vector<std::vector<Operand>> batches(BATCHES);
  std::string list;
  for (int b = 0; b < BATCHES; ++b) {
    for (int i = 0; i < BATCH; ++i) {
      const std::size_t which = static_cast<std::size_t>(b * BATCH + i) % table.cases.size();
      const std::string name = "b" + std::to_string(b) + "-" + std::to_string(i);
      batches[static_cast<std::size_t>(b)].push_back(
          i + 1 < BATCH ? Operand{name, table.cases[which], &table.alone[which]}
                        : Operand{name, &fifo, &blocked});
      list += name + '\0';
    }
  }
  const ScratchDir root;
  for (const std::vector<Operand>& batch : batches) {
    lay_out(root, batch);
    ASSERT_EQ(mkfifo((fs::path(root.path()) / batch.back().name / "input.txt").c_str(), 0600), 0);
  }
  const ScratchDir list_dir;
  list_dir.write("operands", list);

  RunOptions options;
  options.arguments = {"-0", "-a", list_dir.file("operands"), "-n", std::to_string(BATCH),
                       "-P", "4"};
  for (const std::string& word : test_support::emulator_command())
    options.arguments.push_back(word);
  options.arguments.insert(options.arguments.end(), {test_support::triangle_area_path(), "--dirs"});
  options.signal = SIGINT;
  options.signal_at_first_output = true;
  options.signal_to_group = true;
  options.hang_seconds = 10;
  const RunResult run = test_support::run_host_tool("xargs", root.path(), options);
  ASSERT_FALSE(run.hung) << "a run went on after the control-C";
  EXPECT_EQ(run.signal, SIGINT) << describe(run).substr(0, 400);

  // The lines of each batch, whole, among those of the others.
  std::vector<std::string> batch_output(BATCHES);
  std::istringstream lines(run.standard_output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t dash = line.find('-');
    const int b = line.size() > 1 && line[0] == 'b' && dash != std::string::npos
                      ? std::atoi(line.substr(1, dash - 1).c_str())
                      : -1;
    ASSERT_TRUE(b >= 0 && b < BATCHES) << "a line of no operand: " << printable(line);
    batch_output[static_cast<std::size_t>(b)] += line + "\n";
  }
  for (int b = 0; b < BATCHES; ++b) {
    SCOPED_TRACE("batch " + std::to_string(b));
    const std::vector<Operand>& batch = batches[static_cast<std::size_t>(b)];
    const DirsOutcome outcome =
        read_dirs_run(root, batch, batch_output[static_cast<std::size_t>(b)], false);
    EXPECT_EQ(outcome.fault, "");
  }
}

// ---------------------------------------------------------------------------------------
// Descriptors and long names.

// Under a limit of 64 descriptors, 2000 directories that fail with "input.txt" open, then
// one that succeeds: a descriptor kept by each failed directory would make the later
// ones fail to open their input with 4 (too many open files).
TEST(InterruptedRun, FailedDirectoriesKeepNoDescriptor) {
  std::vector<const DirectoryCase*> failing;
  const DirectoryCase* success = nullptr;
  for (const DirectoryCase& c : DIRECTORY_CASES) {
    const std::string name = c.name;
    if ((name == "invalid number" || name == "no triangle") && available(c)) failing.push_back(&c);
    if (name == "example") success = &c;
  }
  std::vector<SingleResult> alone;
  for (const DirectoryCase* c : failing) alone.push_back(run_alone(*c));
  const SingleResult success_alone = run_alone(*success);
  std::vector<Operand> operands;
  constexpr int FAILING = 2000;
  for (int i = 0; i < FAILING; ++i) {
    const std::size_t which = static_cast<std::size_t>(i) % failing.size();
    operands.push_back({"d" + std::to_string(i), failing[which], &alone[which]});
  }
  operands.push_back({"last", success, &success_alone});

  const ScratchDir root;
  lay_out(root, operands);
  RunOptions options;
  options.arguments = dirs_arguments(operands);
  options.descriptor_limit = 64;
  const RunResult run =
      test_support::run_binary(test_support::triangle_area_path(), root.path(), options);
  std::string expected;
  for (const Operand& operand : operands) expected += record_of(operand);
  EXPECT_EQ(run.exit_status, alone[0].status) << describe(run).substr(0, 400);
  char too_many_line[32];
  std::snprintf(too_many_line, sizeof too_many_line, ": Runtime error %3d at ",
                TOO_MANY_OPEN_FILES);
  const std::size_t too_many = run.standard_output.find(too_many_line);
  EXPECT_EQ(too_many, std::string::npos)
      << "too many open files: "
      << run.standard_output.substr(run.standard_output.rfind('\n', too_many) + 1, 60);
  EXPECT_TRUE(run.standard_output == expected) << "the lines differ from the single runs'";
  EXPECT_EQ(output_of(fs::path(root.path()) / "last"), e2e::EXAMPLE_OUTPUT);
}

// The operand's name as "a/./././…/b", `length` bytes long.
std::string long_name(std::size_t length) {
  std::string name = "a";
  if ((length - 3) % 2 != 0) name += "/";
  while (name.size() + 2 < length) name += "/.";
  return name + "/b";
}

// A line longer than the message line's buffer goes out in pieces, each byte once and in
// order, and the next line starts afresh. Entered names stop at the longest path the
// system takes; a longer one fails to be entered, and its line is as long as ever.
TEST(InterruptedRun, NamesLongerThanTheMessageLineAreWrittenWhole) {
  constexpr std::size_t LINE_BUFFER = 4096;
  constexpr std::size_t MESSAGE = 2 + 31;  // ": ", the message and CR LF
  const DirectoryCase invalid = {"invalid number", Layout::input, INVALID_NUMBER, false, false};
  const SingleResult alone = run_alone(invalid);
  ASSERT_TRUE(e2e::is_error_line(alone.message, 106));
  const DirectoryCase missing = {"missing", Layout::missing, "", false, false};
  const SingleResult never_entered = run_alone(missing);
  ASSERT_TRUE(e2e::is_error_line(never_entered.message, 2));

  const ScratchDir root;
  lay_out(fs::path(root.path()) / "a" / "b", invalid);
  lay_out(fs::path(root.path()) / "short", invalid);
  std::vector<std::string> arguments = {"--dirs"};
  std::string expected;
  const auto add = [&](const std::string& name, const std::string& message) {
    arguments.push_back(name);
    expected += name + ": " + message;
  };
  // Entered: lines of 4095 to 4098 bytes, and the longest path the system takes.
  const std::size_t PATH_LIMIT = 4095;  // bytes of a path, without its terminating zero
  for (const std::size_t line : {LINE_BUFFER - 1, LINE_BUFFER, LINE_BUFFER + 1, LINE_BUFFER + 2}) {
    add(long_name(line - MESSAGE), alone.message);
    add("short", alone.message);
  }
  add(long_name(PATH_LIMIT), alone.message);
  add("short", alone.message);
  // Too long to be entered, with the system's own number, where every failed entry is
  // located: the first such name, and lines of twice the buffer, one more, and more.
  std::string too_long_message = never_entered.message;
  too_long_message.replace(0, 21, "Runtime error 206 at ");
  for (const std::size_t length : {PATH_LIMIT + 1, 2 * LINE_BUFFER - MESSAGE,
                                   2 * LINE_BUFFER + 1 - MESSAGE, 3 * LINE_BUFFER + 7}) {
    add(long_name(length), too_long_message);
    add("short", alone.message);
  }
  const RunResult run =
      test_support::run_binary(test_support::triangle_area_path(), root.path(),
                               {test_support::StandardOutput::captured, arguments});
  EXPECT_EQ(run.exit_status, 106);
  EXPECT_EQ(run.standard_error, "");
  ASSERT_EQ(run.standard_output.size(), expected.size());
  const auto differ = std::mismatch(expected.begin(), expected.end(), run.standard_output.begin());
  EXPECT_TRUE(differ.first == expected.end())
      << "first difference at byte " << differ.first - expected.begin() << ": "
      << printable(std::string(differ.second, run.standard_output.end()).substr(0, 60));
}

}  // namespace
