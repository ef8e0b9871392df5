// Runs a real executable in a scratch directory through the system's own kind of child
// process (run_command_<system>.cpp), and finds the programs of this build.
#include "tests/support/run_binary.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/run_command.h"

namespace test_support {

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  write_file(file(name), bytes);
}

std::string ScratchDir::read(const std::string& name) const { return read_file(file(name)); }

void ScratchDir::write_file(const std::string& path, const std::string& bytes) {
  // Binary mode keeps line ends as given on Windows too; an existing file is replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ScratchDir::read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A file that cannot be opened gives an empty string, just as an empty file does; exists() tells
  // them apart.
  bytes << in.rdbuf();
  return bytes.str();
}

std::string arithmetic_faults_unavailable() { return X87_FAULTS_UNAVAILABLE; }

RunResult run_binary(const std::string& binary, const std::string& directory,
                     const RunOptions& options) {
  // A copy, so that adding the program does not alter the list shared by later runs.
  std::vector<std::string> command = emulator_command();
  command.push_back(program_path(binary));
  return run_command(command, directory, options);
}

RunResult run_host_tool(const std::string& tool, const std::string& directory,
                        const RunOptions& options) {
  // The tool's name goes through as given, without program_path, so a bare name can be looked up
  // by the system.
  return run_command({tool}, directory, options);
}

const std::string& triangle_area_path() {
  // Worked out on the first call and kept: a later change to the environment has no effect.
  static const std::string path = [] {
    const char* from_environment = std::getenv("TRIANGLE_AREA_BINARY");
    return std::string(from_environment != nullptr ? from_environment : TRIANGLE_AREA_BINARY);
  }();
  return path;
}

}  // namespace test_support
