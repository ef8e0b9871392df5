// send_control_c AFTER PROGRAM [ARGUMENT...]: runs PROGRAM with its arguments in a console
// of their own, with this program's standard handles, and once the file AFTER exists
// gives that console a control-C, as a user at it would. Exits with PROGRAM's exit
// code; with 100 and a line on standard error when it could not do what it was asked.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/support/command_line_quoting.h"

namespace {

int fail(const char* what) {
  std::fprintf(stderr, "send_control_c: %s: error %lu\n", what, GetLastError());
  return 100;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return fail("usage: send_control_c AFTER PROGRAM [ARGUMENT...]");
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  // A console of its own, which the caller's is not: the control-C goes to this program
  // and its child alone.
  FreeConsole();
  if (!AllocConsole()) return fail("AllocConsole");
  SetStdHandle(STD_ERROR_HANDLE, error);

  std::string line;
  for (int i = 2; i < argc; ++i)
    line += (line.empty() ? "" : " ") + test_support::quoted_argument(argv[i]);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION child;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &child)) {
    return fail("CreateProcess");
  }
  // This program lets the control-C pass; set before the start, that would be handed down.
  SetConsoleCtrlHandler(nullptr, TRUE);
  while (GetFileAttributesA(argv[1]) == INVALID_FILE_ATTRIBUTES) {
    if (WaitForSingleObject(child.hProcess, 1) == WAIT_OBJECT_0) break;
  }
  if (WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0) {
    std::fprintf(stderr, "send_control_c: the program ended before %s was made\n", argv[1]);
  } else if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    TerminateProcess(child.hProcess, 100);
    return fail("GenerateConsoleCtrlEvent");
  }
  // A program that outlived its control-C this long would never end.
  constexpr DWORD ENDS_WITHIN_MILLISECONDS = 60 * 1000;
  if (WaitForSingleObject(child.hProcess, ENDS_WITHIN_MILLISECONDS) == WAIT_TIMEOUT) {
    TerminateProcess(child.hProcess, 100);
    std::fprintf(stderr, "send_control_c: the program went on after the control-C\n");
    return 100;
  }
  DWORD code = 0;
  if (!GetExitCodeProcess(child.hProcess, &code)) return fail("GetExitCodeProcess");
  return static_cast<int>(code);
}
