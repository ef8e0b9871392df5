#pragma once
// The lines of the trace: "key: value", one per line, on standard output.
#include <cstdint>

#include "runtime/extended.h"

namespace trace {

// `bytes` between double quotes: '"' and '\' escaped by '\', CR, LF and tab as \r, \n and
// \t, every other byte outside 0x20 to 0x7E as \x and two upper-case hex digits.
void print_quoted(const std::uint8_t* bytes, std::uint64_t count);

void print_quoted_line(const char* key, const std::uint8_t* bytes, std::uint64_t count);

// A 32-bit result, and after it "wrapped" and the exact value when wrap-around changed it.
void print_wrapping_line(const char* key, std::int32_t value, std::int64_t exact);

// A stored double: its decimal with 17 significant digits, then its 64-bit pattern.
void print_double_line(const char* key, double value);

// A finite extended value: its decimal with 21 significant digits, enough to tell every
// extended value from its neighbours, then its 80-bit pattern: sign and exponent in four
// hex digits, then the 64-bit significand with its integer bit in sixteen.
void print_extended_line(const char* key, runtime::Extended value);

// The digits d1 to d<last> of a digit string, after the carry digit d0 when it is '1'.
void print_digits_line(const char* key, const char* digits, std::int32_t last);

}  // namespace trace
