// The operands of a run over many directories on Linux: main's arguments, taken in
// place. The start directory is kept as a descriptor that names it without opening it,
// above the standard descriptors as every descriptor the program keeps; each operand is
// opened the same way relative to it, made the current directory with fchdir, which asks
// for search permission as a start there would, and its descriptor is closed at once:
// three calls an operand, and no descriptor kept beyond the start's.
#include "platform/directory_operands.h"

#include "platform/error_numbers.h"
#include "platform/linux/errno_translation.h"
#include "platform/linux/system_call_rules.h"
#include "system_calls.h"

namespace platform {

namespace {

namespace k = system;

int argument_count = 0;
char** arguments = nullptr;
int operand_index = 1;  // the current operand; 1 is DIRECTORIES_OPTION itself

int start_directory = -1;
OsError start_directory_error = 0;

bool is_directories_option(const char* argument) {
  constexpr std::size_t LENGTH = sizeof DIRECTORIES_OPTION;  // with its NUL
  return __builtin_strlen(argument) + 1 == LENGTH &&
         __builtin_memcmp(argument, DIRECTORIES_OPTION, LENGTH) == 0;
}

long open_path_only(int directory, const char* name) {
  return retry_interrupted(
      [&] { return k::sys_openat(directory, name, k::OPEN_PATH_ONLY | k::OPEN_CLOSE_ON_EXEC); });
}

// The start directory named "." for openat: relative to the current directory, which is
// still the start directory when this runs.
constexpr int CURRENT_DIRECTORY = -100;

}  // namespace

bool begin_directory_operands(int argc, char** argv) {
  argument_count = argc;
  arguments = argv;
  return argument_count > 1 && is_directories_option(arguments[1]);
}

void keep_start_directory() {
  const long fd = above_standard_descriptors(open_path_only(CURRENT_DIRECTORY, "."));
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
  return {reinterpret_cast<const std::uint8_t*>(name),
          static_cast<std::uint32_t>(__builtin_strlen(name))};
}

// The operand's descriptor lives for two calls, with nothing written in between: it may
// take a standard descriptor's number without harm.
OsError enter_directory_operand() {
  if (start_directory_error != 0) return start_directory_error;
  const long fd = open_path_only(start_directory, arguments[operand_index]);
  if (fd < 0) return translate_errno(static_cast<int>(-fd));
  const long entered = k::sys_fchdir(static_cast<int>(fd));
  k::sys_close(static_cast<int>(fd));
  return entered == 0 ? 0 : translate_errno(static_cast<int>(-entered));
}

}  // namespace platform
