// The operands of a run over many directories on Windows. The program splits its own
// command line, one argument at a time into a fixed buffer: the arguments that main
// receives, if any, are not used. Each operand is entered by its wide name: the start
// directory is made current again, then the operand, so that a relative operand, a rooted
// one and one with a drive each mean what they mean to a start in the start directory.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/directory_operands.h"
#include "platform/windows/command_line.h"

namespace platform {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

// A command line, and so an argument or a current directory, is at most 32767 units.
constexpr std::uint32_t MAX_WIDE_LENGTH = 32768;

const char16_t* cursor = nullptr;  // the rest of the command line
char16_t operand[MAX_WIDE_LENGTH];
std::uint32_t operand_length = 0;
std::uint8_t operand_utf8[3 * MAX_WIDE_LENGTH];

char16_t start_directory[MAX_WIDE_LENGTH];
OsError start_directory_error = 0;

const wchar_t* as_wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

bool equals(const char16_t* text, const char* expected) {
  for (;; ++text, ++expected) {
    if (*text != static_cast<char16_t>(*expected)) return false;
    if (*text == u'\0') return true;
  }
}

}  // namespace

bool begin_directory_operands(int, char**) {
  cursor = skip_program_name(reinterpret_cast<const char16_t*>(GetCommandLineW()));
  return split_next_argument(&cursor, operand, MAX_WIDE_LENGTH, &operand_length) &&
         equals(operand, DIRECTORIES_OPTION);
}

void keep_start_directory() {
  const DWORD length = GetCurrentDirectoryW(MAX_WIDE_LENGTH, reinterpret_cast<wchar_t*>(start_directory));
  if (length == 0 || length >= MAX_WIDE_LENGTH) start_directory_error = GetLastError();
}

bool next_directory_operand() {
  return split_next_argument(&cursor, operand, MAX_WIDE_LENGTH, &operand_length);
}

OperandName directory_operand_name() {
  return {operand_utf8, encode_utf8(operand, operand_length, operand_utf8)};
}

// An operand that names a file is not found as a directory: 3, as on Linux. The system
// says ERROR_DIRECTORY, whose low eight bits would read as 11, too many open files; for
// the file's name with a separator after it, Wine says ERROR_INVALID_NAME.
OsError enter_directory_operand() {
  if (start_directory_error != 0) return start_directory_error;
  if (!SetCurrentDirectoryW(as_wide(start_directory))) return GetLastError();
  if (SetCurrentDirectoryW(as_wide(operand))) return 0;
  const OsError error = GetLastError();
  if (error == ERROR_DIRECTORY) return ERROR_PATH_NOT_FOUND;
  if (error != ERROR_INVALID_NAME) return error;
  std::uint32_t length = operand_length;
  while (length > 1 && (operand[length - 1] == u'\\' || operand[length - 1] == u'/')) --length;
  if (length == operand_length) return error;
  const char16_t separator = operand[length];
  operand[length] = u'\0';
  const DWORD attributes = GetFileAttributesW(as_wide(operand));
  operand[length] = separator;
  const bool file =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  return file ? ERROR_PATH_NOT_FOUND : error;
}

}  // namespace platform
