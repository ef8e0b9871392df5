// The operands of a run over many directories on Linux: main's arguments, taken in
// place. The start directory is kept as a descriptor that names it without opening it;
// each operand is opened the same way relative to it, made the current directory with
// fchdir, which asks for search permission as a start there would, and its descriptor is
// closed at once: three calls an operand, and no descriptor kept beyond the start's.
#include <linux/errno.h>

#include "platform/directory_operands.h"
#include "platform/error_numbers.h"
#include "platform/linux/errno_translation.h"
#include "system_calls.h"

namespace platform {

namespace {

namespace k = system;

int argument_count = 0;
char** arguments = nullptr;
int operand_index = 1;  // the current operand; 1 is DIRECTORIES_OPTION itself

int start_directory = -1;
OsError start_directory_error = 0;

std::uint32_t length_of(const char* text) {
  std::uint32_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

bool equals(const char* text, const char* expected) {
  for (;; ++text, ++expected) {
    if (*text != *expected) return false;
    if (*text == '\0') return true;
  }
}

// Interrupted opens are asked again; the other calls here cannot be interrupted.
long open_path_only(int directory, const char* name) {
  for (;;) {
    const long fd =
        k::sys_openat(directory, name, k::OPEN_PATH_ONLY | k::OPEN_CLOSE_ON_EXEC);
    if (fd != -EINTR) return fd;
  }
}

// The start directory named "." for openat: relative to the current directory, which is
// still the start directory when this runs.
constexpr int CURRENT_DIRECTORY = -100;

}  // namespace

void take_program_arguments(int argc, char** argv) {
  argument_count = argc;
  arguments = argv;
}

bool directory_operands_given() {
  return argument_count > 1 && equals(arguments[1], DIRECTORIES_OPTION);
}

void keep_start_directory() {
  const long fd = open_path_only(CURRENT_DIRECTORY, ".");
  if (fd < 0) {
    start_directory_error = translate_errno(static_cast<int>(-fd));
    return;
  }
  start_directory = static_cast<int>(fd);
}

bool next_directory_operand() {
  if (operand_index >= argument_count) return false;
  ++operand_index;
  return operand_index < argument_count;
}

OperandName directory_operand_name() {
  const char* name = arguments[operand_index];
  return {reinterpret_cast<const std::uint8_t*>(name), length_of(name)};
}

OsError enter_directory_operand() {
  if (start_directory_error != 0) return start_directory_error;
  const long fd = open_path_only(start_directory, arguments[operand_index]);
  if (fd < 0) return translate_errno(static_cast<int>(-fd));
  const long entered = k::sys_fchdir(static_cast<int>(fd));
  k::sys_close(static_cast<int>(fd));
  return entered == 0 ? 0 : translate_errno(static_cast<int>(-entered));
}

}  // namespace platform
