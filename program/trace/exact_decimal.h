#pragma once
// The decimal of an extended value's exact binary value, as printf's "%.<precision>Lg"
// gives it where long double holds every extended value (x86, and the processors whose
// long double is the IEEE quadruple format): computed here in integers, so that the trace
// prints the same text where long double is narrower (POWER's double-double, ARM's and
// 32-bit MIPS's double).
#include <cstdint>

#include "runtime/extended_fields.h"

namespace trace {

constexpr int MAX_GENERAL_PRECISION = 36;
// A sign, the digits, a point, "e-" and four exponent digits, or "0.000" before them.
constexpr int GENERAL_TEXT_SIZE = MAX_GENERAL_PRECISION + 16;

// Requires a finite value (biased exponent below 0x7FFF) and 1 <= precision <=
// MAX_GENERAL_PRECISION. Rounds to nearest, ties to even, and writes a terminated text of
// at most GENERAL_TEXT_SIZE bytes: fixed-point form for decimal exponents from -4 up to
// below the precision, else d.ddde+XX; trailing zeros and a trailing point dropped.
void format_general(const runtime::ExtendedFields& fields, int precision, char* text);

}  // namespace trace
