#pragma once
// The directories of a run over many directories, `triangle_area --dirs DIR...`: the
// arguments after "--dirs", one at a time, each entered relative to the directory the
// program started in. Nothing is stored per operand: the current one is all there is.
#include <cstdint>

#include "platform/os.h"

namespace platform {

// The first argument that asks for a run over many directories.
constexpr char DIRECTORIES_OPTION[] = "--dirs";

// Called once, first, with the arguments as main received them: true when the first
// argument after the program's name is exactly DIRECTORIES_OPTION, and the operands have
// then begun, before the first. Makes no system call. Linux reads the arguments given;
// Windows splits its own command line and ignores them.
bool begin_directory_operands(int argc, char** argv);

// The calls below only once begin_directory_operands gave true.
//
// Keeps the directory the program started in, against which every operand is taken.
// Called once, before the first enter_directory_operand. A failure is kept and given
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
