#pragma once
// The exception flags of the software extended arithmetic, and what an operation does
// with the flags it raises. The library gives the flags no meaning of its own: each
// operation records them, and hands those that its user has enabled as traps, with the
// point of the program that asked for the operation, to the user's handler.
#include <cstdint>

namespace softfloat {

// The six flags, at the bits of the x87 status word's exception flags (which are also
// the bits of its control word's exception masks).
using ExceptionFlags = std::uint8_t;

constexpr ExceptionFlags FLAG_INVALID = 0x01;
constexpr ExceptionFlags FLAG_DENORMAL = 0x02;
constexpr ExceptionFlags FLAG_DIVIDE_BY_ZERO = 0x04;
constexpr ExceptionFlags FLAG_OVERFLOW = 0x08;
constexpr ExceptionFlags FLAG_UNDERFLOW = 0x10;
constexpr ExceptionFlags FLAG_INEXACT = 0x20;
constexpr ExceptionFlags ALL_FLAGS = FLAG_INVALID | FLAG_DENORMAL | FLAG_DIVIDE_BY_ZERO |
                                     FLAG_OVERFLOW | FLAG_UNDERFLOW | FLAG_INEXACT;

// Receives the enabled flags among those one operation raised, and `operation`: the
// return address of the operation's call, in the code that asked for it. A handler that
// returns lets the operation finish with the result of its masked exceptions (the
// indefinite NaN, an infinity, a rounded or denormal value).
using TrapHandler = void (*)(ExceptionFlags raised, const void* operation);

struct Traps {
  ExceptionFlags enabled;  // the flags that call the handler
  TrapHandler handler;     // nullptr: none calls it
};

// The traps of every operation; none is enabled until set_traps.
Traps traps();
void set_traps(Traps traps);

// The flags raised since the last clear, per thread, as the status word keeps them.
ExceptionFlags exception_flags();
void clear_exception_flags();

// Records the flags of one operation and calls the handler once with the enabled ones
// among them, if any. `operation` is the return address that the operation's entry
// point took with __builtin_return_address(0); the entry points are out of line, each
// in its own file, so that this is an address in the code that asked for the operation.
void raise_flags(ExceptionFlags raised, const void* operation);

}  // namespace softfloat
