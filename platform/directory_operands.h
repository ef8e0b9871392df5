#pragma once
// The directories of a run over many directories, `triangle_area --dirs DIR...`: the
// arguments after "--dirs", one at a time, each entered relative to the directory the
// program started in. Nothing is stored per operand: the current one is all there is.
#include <cstdint>

#include "platform/os.h"

namespace platform {

// The first argument that asks for a run over many directories.
constexpr char DIRECTORIES_OPTION[] = "--dirs";

// Takes the program's arguments as main received them. Linux reads them there; Windows
// splits its own command line and needs neither.
void take_program_arguments(int argc, char** argv);

// True when the first argument after the program's name is exactly DIRECTORIES_OPTION.
// Makes no system call.
bool directory_operands_given();

// Keeps the directory the program started in, against which every operand is taken.
// Called once, before the first next_directory_operand. A failure is kept and given
// by every enter_directory_operand instead.
void keep_start_directory();

// Moves to the next operand; false once none is left. The first call gives the argument
// after DIRECTORIES_OPTION; every later argument is an operand, whatever it begins with.
bool next_directory_operand();

// The current operand's name as a message shows it: the bytes of the argument on Linux,
// its UTF-8 form on Windows.
struct OperandName {
  const std::uint8_t* bytes;
  std::uint32_t length;
};
OperandName directory_operand_name();

// Makes the current operand, taken relative to the start directory, the current
// directory. 0, or the platform's number for why it could not be entered.
OsError enter_directory_operand();

}  // namespace platform
