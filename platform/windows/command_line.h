#pragma once
// The splitting of a Windows command line into arguments, by the rules of the Microsoft
// C run-time, one argument at a time and into the caller's buffer: nothing is allocated.
// Pure: it touches no system service, so that it is tested on any host.
#include <cstdint>

namespace platform {

// Skips the program's name, which ends at the first space or tab outside double quotes
// and takes no backslash rules. Gives where the arguments begin.
const char16_t* skip_program_name(const char16_t* line);

// Takes the next argument from `*cursor` into `out` (at most `capacity` units, the last
// for the terminating 0) and moves `*cursor` past it. False when no argument is left.
// Rules: spaces and tabs separate arguments outside double quotes; 2n backslashes and a
// double quote give n backslashes and open or close a quoted part; 2n + 1 backslashes and
// a double quote give n backslashes and a literal double quote; inside a quoted part two
// double quotes give one; backslashes not before a double quote are literal.
bool split_next_argument(const char16_t** cursor, char16_t* out, std::uint32_t capacity,
                         std::uint32_t* length);

// Writes the UTF-8 form of `length` UTF-16 units into `out` (at least 3 * length bytes);
// a unit of an unpaired surrogate becomes U+FFFD. Gives the number of bytes written.
std::uint32_t encode_utf8(const char16_t* text, std::uint32_t length, std::uint8_t* out);

}  // namespace platform
