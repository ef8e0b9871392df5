#pragma once
// The system's side of running a program, one implementation per system
// (run_command_linux.cpp, run_command_windows.cpp); run_binary.cpp builds on it.
#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace test_support {

// Runs `command` (a program and its first arguments) with options.arguments after them, in
// `directory`, with the standard handles that `options` asks for.
RunResult run_command(const std::vector<std::string>& command, const std::string& directory,
                      const RunOptions& options);

// The path by which a child process of this system names the program at `binary`, a
// path of the build machine.
std::string program_path(const std::string& binary);

}  // namespace test_support
