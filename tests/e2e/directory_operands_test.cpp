// Many directories in one process, `triangle_area --dirs DIR...`, against a run of its own
// in each: the same "output.txt" bytes or none, and the same message, number and location
// behind the operand's name. Failures of every kind stand between successes, so that any
// state one directory's run leaves behind (a pending number, a blocked fault signal, an
// open file, a dirty x87 unit) shows in the next.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/area_cases.h"
#include "tests/e2e/program_outcome.h"
#include "tests/support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using e2e::lines;
using test_support::RunResult;
using test_support::ScratchDir;

const std::string PREVIOUS_OUTPUT = "previous\r\n";

// What an operand names, as the test lays it out under a root.
enum class Kind {
  input,                // a directory with "input.txt" and an older "output.txt"
  no_input,             // an empty directory
  input_is_directory,   // "input.txt" is a directory
  output_is_directory,  // "input.txt", and "output.txt" is a directory
  file,                 // a file, not a directory: it cannot be entered
  missing,              // nothing: it cannot be entered
};

struct Operand {
  std::string name;
  Kind kind = Kind::input;
  std::string input;
};

Operand with_input(std::string name, std::string input) {
  return {std::move(name), Kind::input, std::move(input)};
}

void lay_out(const fs::path& root, const Operand& operand) {
  const fs::path dir = root / operand.name;
  const auto write = [](const fs::path& file, const std::string& bytes) {
    test_support::ScratchDir::write_file(file.string(), bytes);
  };
  switch (operand.kind) {
    case Kind::missing: return;
    case Kind::file: write(dir, "not a directory\r\n"); return;
    default: break;
  }
  fs::create_directories(dir);
  switch (operand.kind) {
    case Kind::input:
      write(dir / "input.txt", operand.input);
      write(dir / "output.txt", PREVIOUS_OUTPUT);
      break;
    case Kind::input_is_directory: fs::create_directory(dir / "input.txt"); break;
    case Kind::output_is_directory:
      write(dir / "input.txt", operand.input);
      fs::create_directory(dir / "output.txt");
      break;
    default: break;
  }
}

// The number of an operand that cannot be entered, on every system: 2 not found, 3 not a
// directory (ENOENT, ENOTDIR; on Windows ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND).
int entry_error(Kind kind) { return kind == Kind::missing ? 2 : 3; }

bool enterable(Kind kind) { return kind != Kind::missing && kind != Kind::file; }

std::string output_of(const fs::path& dir) {
  std::error_code error;
  if (!fs::is_regular_file(dir / "output.txt", error)) return "(none)";
  return test_support::ScratchDir::read_file((dir / "output.txt").string());
}

// How a name shows in a message: each CR and LF as '?'.
std::string shown(std::string name) {
  for (char& c : name) {
    if (c == '\r' || c == '\n') c = '?';
  }
  return name;
}

std::vector<std::string> dirs_arguments(const std::vector<Operand>& operands) {
  std::vector<std::string> arguments = {"--dirs"};
  for (const Operand& operand : operands) arguments.push_back(operand.name);
  return arguments;
}

// Runs the operands one a process in one tree and all in one process in another, both
// laid out alike, and compares what each directory holds and what was printed.
void expect_as_runs_of_their_own(const std::vector<Operand>& operands) {
  const ScratchDir alone;
  const ScratchDir together;
  for (const Operand& operand : operands) {
    lay_out(alone.path(), operand);
    lay_out(together.path(), operand);
  }

  std::string expected_output;
  int expected_status = 0;
  std::string entry_location;
  for (const Operand& operand : operands) {
    std::string message;
    int status = 0;
    if (enterable(operand.kind)) {
      const RunResult run = test_support::run_binary(test_support::triangle_area_path(),
                                                     (fs::path(alone.path()) / operand.name).string());
      message = run.standard_output;
      status = run.exit_status;
    } else {
      status = entry_error(operand.kind);
    }
    if (status != 0 && expected_status == 0) expected_status = status;
    if (enterable(operand.kind)) {
      if (!message.empty()) expected_output += shown(operand.name) + ": " + message;
      continue;
    }
    // The location of a failed entry is the program's own, one for every such operand.
    const RunResult probe = test_support::run_binary(
        test_support::triangle_area_path(), together.path(),
        {test_support::StandardOutput::captured, {"--dirs", operand.name}});
    const std::string prefix = shown(operand.name) + ": ";
    ASSERT_EQ(probe.standard_output.rfind(prefix, 0), 0u) << probe.standard_output;
    const std::string line = probe.standard_output.substr(prefix.size());
    EXPECT_TRUE(e2e::is_error_line(line, status)) << operand.name;
    if (entry_location.empty()) entry_location = e2e::location_of(line);
    EXPECT_EQ(e2e::location_of(line), entry_location);
    expected_output += probe.standard_output;
  }

  const RunResult run =
      test_support::run_binary(test_support::triangle_area_path(), together.path(),
                               {test_support::StandardOutput::captured, dirs_arguments(operands)});
  EXPECT_EQ(run.standard_output, expected_output);
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(run.exit_status, expected_status);
  for (const Operand& operand : operands) {
    if (!enterable(operand.kind)) continue;
    EXPECT_EQ(output_of(fs::path(together.path()) / operand.name),
              output_of(fs::path(alone.path()) / operand.name))
        << operand.name;
  }
}

// One of each way a directory's run can fail, each its own number.
std::vector<Operand> failures(const std::string& tag) {
  return {
      {"no input " + tag, Kind::no_input, ""},
      with_input("invalid number " + tag, lines({"1", "x", "3"})),
      with_input("negative sum " + tag, lines({"0", "46341", "0", "0", "0", "0"})),
      with_input("no triangle " + tag, lines({"0", "111399", "0", "23816", "0", "69250"})),
      {"input is a directory " + tag, Kind::input_is_directory, ""},
      {"output is a directory " + tag, Kind::output_is_directory, e2e::EXAMPLE_INPUT},
      {"missing " + tag, Kind::missing, ""},
      {"a file " + tag, Kind::file, ""},
  };
}

// Which rows of the area table become operands: every one, or in the emulated machine's
// Windows build every MACHINE_AREA_ROW_STEP-th. Either way there are at least as many
// rows as ways to fail, so that each failure comes once between two successes.
#if defined(MACHINE_AREA_ROW_STEP)
constexpr std::size_t AREA_ROW_STEP = MACHINE_AREA_ROW_STEP;
#else
constexpr std::size_t AREA_ROW_STEP = 1;
#endif

TEST(DirectoryOperands, EachDirectoryAsARunOfItsOwnWithFailuresBetweenSuccesses) {
  const std::vector<Operand> kinds = failures("");
  std::vector<Operand> operands;
  int index = 0;
  for (std::size_t row = 0; row < std::size(e2e::AREA_CASES); row += AREA_ROW_STEP) {
    const e2e::AreaCase& c = e2e::AREA_CASES[row];
    const std::string tag = std::to_string(index);
    operands.push_back(with_input("area " + tag, c.input));
    Operand failure = kinds[index % kinds.size()];
    failure.name += tag;
    operands.push_back(failure);
    ++index;
  }
  // Two faults in a row, then a success: the first fault's handling must not hold back
  // the second's.
  for (Operand failure : failures("again")) operands.push_back(failure);
  operands.push_back(with_input("last", e2e::EXAMPLE_INPUT));
  expect_as_runs_of_their_own(operands);
}

TEST(DirectoryOperands, NamesAreTakenAsGiven) {
  std::vector<Operand> operands = {
      with_input("-leading dash", lines({"1", "x"})),
      with_input("--dirs", e2e::EXAMPLE_INPUT),
      with_input(".", lines({"0", "1", "0", "1", "0", "1"})),
      with_input("with  spaces", lines({"0", "30000", "0", "30000", "0", "30000"})),
      {"missing", Kind::missing, ""},
      with_input("after missing", e2e::EXAMPLE_INPUT),
      with_input("with  spaces", lines({"1", "11", "2", "22", "3", "33"})),  // again
      with_input("sub/dir", lines({"1", "2", "x"})),
  };
#if !defined(_WIN32)
  // Names no Windows directory can have: bytes that are no UTF-8, a CR and an LF.
  operands.push_back(with_input("\xff\xfe not UTF-8", lines({"x"})));
  operands.push_back({"line\nfeed", Kind::no_input, ""});
  operands.push_back({"carriage\rreturn", Kind::missing, ""});
#endif
  expect_as_runs_of_their_own(operands);
}

// A file is no directory however its name is written, with separators after it or more
// below it: 3, at the location of every operand that cannot be entered.
TEST(DirectoryOperands, AFileIsNotADirectoryHoweverItIsNamed) {
  const ScratchDir dir;
  dir.write("a file", "not a directory\r\n");
  std::vector<std::string> names = {"a file", "a file/", "a file//", "a file/.", "a file/below"};
#if defined(_WIN32)
  names.push_back("a file\\");
#endif
  std::vector<std::string> arguments = {"--dirs"};
  arguments.insert(arguments.end(), names.begin(), names.end());
  const RunResult run =
      test_support::run_binary(test_support::triangle_area_path(), dir.path(),
                               {test_support::StandardOutput::captured, arguments});
  EXPECT_EQ(run.exit_status, 3);
  std::istringstream out(run.standard_output);
  std::string location;
  for (const std::string& name : names) {
    std::string line;
    ASSERT_TRUE(std::getline(out, line)) << run.standard_output;
    line += '\n';
    ASSERT_EQ(line.rfind(name + ": ", 0), 0u) << line;
    line.erase(0, name.size() + 2);
    EXPECT_TRUE(e2e::is_error_line(line, 3)) << name << ": " << line;
    if (location.empty()) location = e2e::location_of(line);
    EXPECT_EQ(e2e::location_of(line), location) << name;
  }
  EXPECT_TRUE(out.peek() == EOF) << run.standard_output;
  EXPECT_EQ(dir.read("a file"), "not a directory\r\n");
}

TEST(DirectoryOperands, NoOperandDoesNothing) {
  const ScratchDir dir;
  dir.write("input.txt", e2e::EXAMPLE_INPUT);
  const RunResult run = test_support::run_binary(test_support::triangle_area_path(), dir.path(),
                                                 {test_support::StandardOutput::captured, {"--dirs"}});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output, "");
  EXPECT_FALSE(dir.exists("output.txt"));
}

// Only a first argument of exactly "--dirs" asks for directories: any other arguments
// are ignored, as they always were.
TEST(DirectoryOperands, OtherArgumentsAreStillIgnored) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--dir", "d"}, {"x", "--dirs", "d"}, {"--DIRS", "d"}, {"--dirs=d"}, {"--dirs "}}) {
    SCOPED_TRACE(arguments[0]);
    const ScratchDir dir;
    dir.write("input.txt", e2e::EXAMPLE_INPUT);
    const RunResult run = test_support::run_binary(test_support::triangle_area_path(), dir.path(),
                                                   {test_support::StandardOutput::captured, arguments});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(dir.read("output.txt"), e2e::EXAMPLE_OUTPUT);
  }
}

#if !defined(_WIN32)
// The random comparison below runs the reference through /bin/sh, which Windows lacks.

// A value as a token: mostly decimal over the whole 32-bit range or near zero, now and
// then hexadecimal or no number at all; some directories have no input.
std::string random_input(std::mt19937_64& random) {
  std::string input;
  for (int i = 0; i < 6; ++i) {
    const std::uint64_t kind = random() % 16;
    const auto value = static_cast<std::int32_t>(random());
    if (kind < 7) input += std::to_string(value);
    else if (kind < 14) input += std::to_string(value % 50000);
    else if (kind < 15) input += "$" + std::to_string(static_cast<std::uint32_t>(value) % 100000);
    else input += "x";
    input += "\r\n";
  }
  return input;
}

// The single runs that the operands are held to: those of another processor's build where
// the build names one (run natively); else those of this build's shipped program
// (TRIANGLE_SHIPPED_BINARY), which for the hosted program is a build of its own, whose
// runs cost a process start where the hosted one's load the C++ library too; else those
// of the program under test. A reference that is another build has code locations of its
// own, which are then not compared.
struct Reference {
  std::string path;
  bool another_processor;
  bool another_build;
};

Reference random_reference() {
#if defined(REFERENCE_BINARY)
  return {REFERENCE_BINARY, true, true};
#else
  const std::string& tested = test_support::triangle_area_path();
  const char* shipped = std::getenv("TRIANGLE_SHIPPED_BINARY");
  if (shipped == nullptr || *shipped == '\0') return {tested, false, false};
  return {shipped, false, fs::path(shipped) != fs::path(tested)};
#endif
}

int random_case_count(const Reference& reference) {
  const char* count = std::getenv("DIRECTORY_OPERAND_CASES");
  if (count != nullptr) return std::atoi(count);
#if defined(RANDOM_OPERAND_CASES)
  return RANDOM_OPERAND_CASES;
#else
  // Single runs of this build through an emulator cost tens of milliseconds each.
  return reference.another_processor || test_support::emulator_command().empty() ? 10000 : 1000;
#endif
}

std::string directory_name(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "r%05d", i);
  return name;
}

// Many directories against single runs of the reference (random_reference): in one tree,
// each run of its own leaves its status and message beside its files; the same inputs in
// a second tree are one process's operands.
TEST(DirectoryOperands, RandomInputsMatchRunsOfTheirOwn) {
  const Reference reference = random_reference();
  if (access(reference.path.c_str(), X_OK) != 0) GTEST_SKIP() << reference.path << " has not been built";
  const bool locations = !reference.another_build;
  const int count = random_case_count(reference);
  std::mt19937_64 random(20261217);
  const ScratchDir alone;
  const ScratchDir together;
  for (int i = 0; i < count; ++i) {
    const Operand operand = random() % 20 == 0 ? Operand{directory_name(i), Kind::no_input, ""}
                                                : with_input(directory_name(i), random_input(random));
    lay_out(alone.path(), operand);
    lay_out(together.path(), operand);
  }

  // One shell runs the reference in each directory, as a user's loop would: a process a
  // directory, which costs a millisecond or more each.
  std::string runner;
  if (!reference.another_processor) {
    for (const std::string& word : test_support::emulator_command()) runner += "'" + word + "' ";
  }
  runner += "'" + reference.path + "'";
  test_support::RunOptions loop_options;
  loop_options.arguments = {
      "-c", "for d in r*; do cd \"$d\"; " + runner + " > message; echo $? > status; cd ..; done"};
  loop_options.hang_seconds = 1200;
  const RunResult loop = test_support::run_host_tool("/bin/sh", alone.path(), loop_options);
  ASSERT_EQ(loop.exit_status, 0) << loop.standard_error;

  const bool faults = test_support::arithmetic_faults_unavailable().empty();
  std::vector<std::string> arguments = {"--dirs"};
  std::string expected;
  int expected_status = 0;
  for (int i = 0; i < count; ++i) {
    const fs::path dir = fs::path(alone.path()) / directory_name(i);
    const int status = std::stoi(ScratchDir::read_file((dir / "status").string()));
    constexpr int INVALID_OPERATION = 207;
    // Without the x87 unit's faults an invalid operation runs on: left out.
    if (!faults && status == INVALID_OPERATION) continue;
    arguments.push_back(directory_name(i));
    std::string message = ScratchDir::read_file((dir / "message").string());
    if (!locations && !message.empty()) message = message.substr(0, 21);
    if (!message.empty()) expected += directory_name(i) + ": " + message + (locations ? "" : "\n");
    if (expected_status == 0) expected_status = status;
  }

  const RunResult run = test_support::run_binary(test_support::triangle_area_path(),
                                                 together.path(),
                                                 {test_support::StandardOutput::captured, arguments});
  std::string got = run.standard_output;
  if (!locations) {
    // Each line cut after "Runtime error NNN at ", as the reference's are.
    std::istringstream in(run.standard_output);
    got.clear();
    for (std::string line; std::getline(in, line);) {
      const std::size_t at = line.find(": Runtime error ");
      got += line.substr(0, at == std::string::npos ? line.size() : at + 2 + 21) + "\n";
    }
  }
  EXPECT_EQ(run.exit_status, expected_status);
  EXPECT_TRUE(got == expected) << "the messages differ";
  int differing = 0;
  for (std::size_t i = 1; i < arguments.size() && differing < 5; ++i) {
    const std::string a = output_of(fs::path(alone.path()) / arguments[i]);
    const std::string b = output_of(fs::path(together.path()) / arguments[i]);
    if (a != b) {
      ++differing;
      ADD_FAILURE() << arguments[i] << ": alone " << a << ", together " << b;
    }
  }
  RecordProperty("compared", static_cast<int>(arguments.size() - 1));
}
#endif

}  // namespace
