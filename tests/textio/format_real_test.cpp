// The text of a real, value by value. Inputs are the doubles (hex-float) nearest the
// numbers named, or extended fields where no double has the value.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "runtime/extended.h"
#include "textio/fixed_output.h"

namespace {

using runtime::Extended;
using runtime::ExtendedFields;

std::string format(Extended value, std::int32_t width, std::int32_t decimals) {
  const textio::RealText text = textio::format_real(value, width, decimals);
  return std::string(text.chars, text.length);
}

constexpr Extended from_fields(bool sign, std::uint16_t biased_exponent,
                               std::uint64_t significand) {
  return runtime::extended_from_fields(ExtendedFields{sign, biased_exponent, significand});
}

constexpr Extended PLUS_INFINITY = from_fields(false, 0x7FFF, 0x8000000000000000);
constexpr Extended MINUS_INFINITY = from_fields(true, 0x7FFF, 0x8000000000000000);
constexpr Extended QUIET_NAN = from_fields(false, 0x7FFF, 0xC000000000000000);
constexpr Extended NEGATIVE_NAN = from_fields(true, 0x7FFF, 0xC000000000000000);
constexpr Extended SIGNALLING_NAN = from_fields(false, 0x7FFF, 0x8000000000000001);
// All ones in the exponent but no integer bit: no infinity, so a NaN.
// Not constexpr: the compiler cannot evaluate a bit pattern that is no valid value.
const Extended PSEUDO_INFINITY = from_fields(false, 0x7FFF, 0);
// An exponent without its integer bit (an unnormal): the unit refuses it as an operand as
// it refuses a NaN, so a NaN too, and never a number made of invalid arithmetic.
const Extended UNNORMAL = from_fields(false, 0x3FFF, 0x4000000000000000);
constexpr Extended SMALLEST_EXTENDED = from_fields(false, 0, 1);
constexpr Extended LARGEST_EXTENDED = from_fields(false, 0x7FFE, 0xFFFFFFFFFFFFFFFF);
constexpr Extended PI = 0x1.921fb54442d18p+1;

struct ProgramCase {
  Extended value;
  const char* text;
};

// Width 8 and 2 decimals, the program's own field. The digits come from an 18-digit
// conversion and are then rounded again, ties up: not the rounding of the stored value.
const ProgramCase PROGRAM_CASES[] = {
    {0x1.8p+2, "    6.00"},
    {0x1p-1, "    0.50"},
    {0x1p-3, "    0.13"},                 // 0.125: a tie, rounded up
    {0x1.47ae147ae147bp-8, "    0.01"},   // 0.005
    {0x1.5666666666666p+1, "    2.67"},   // 2.675 lies below and its digits show it
    {0x1.70a3d70a3d70ap-5, "    0.05"},   // 0.045 lies below, but its 18 digits end 45
    {0x1.1d70a3d70a3d7p+0, "    1.11"},   // 1.115
    {0x1.3fd70a3d70a3dp+3, "    9.99"},   // 9.995
    {0x1.3fdf3b645a1cbp+3, "   10.00"},   // 9.996 carries into a new digit
    {0x1.9p+3, "   12.50"},               // from 10 up the carry digit is shown
    {0x1.edd2f1a9fbe77p+6, "  123.46"},   // 123.456
    {0x1.81cd6c8b43958p+13, "12345.68"},  // 12345.678
    {0x1.869ffeb851eb8p+16, "99999.99"},  // 99999.995
    {0x1.312dp+23, "10000000.00"},        // 10^7: longer than the field, kept whole
    {0x1.c6bf52634p+49, "1000000000000000.00"},
    {0x1.bc16d674ec8p+59, "1000000000000000000.00"},
    {0x1.158e460913dp+63, "10000000000000000000.00"},
    {0x1.3426172c74d82p+116, "99999999999999996900000000000000000.00"},    // 10^35
    {0x1.812f9cf7920e3p+119, "1000000000000000042000000000000000000.00"},  // 10^36
    {0x1.f4bde5a83ddf4p+119, "1300000000000000070000000000000000000.00"},  // 1.3e36
    {0x1.fffffffffffffp+119, "1329227995784915725000000000000000000.00"},  // below 2^120
    {0x1p+120, " 1.3E+0036"},                // 2^120: the exponent form from here up
    {0x1.002610102786ep+120, " 1.3E+0036"},  // 1.33e36
    {0x1.f98e7e04efb2ap+122, " 1.0E+0037"},  // 1.05e37: the last digit is cut
    {0x1.d6329f1c35ca5p+132, " 1.0E+0040"},  // 10^40
    {-0x1.8p+0, "   -1.50"},
    {-0x1.0624dd2f1a9fcp-10, "   -0.00"},  // -0.001 keeps its sign
    {0.0, "    0.00"},
    {-0.0, "   -0.00"},
    {0x1.56e1fc2f8f359p-997, "    0.00"},  // 10^-300: far below 1, converted unscaled
    {PLUS_INFINITY, "    +Inf"},
    {MINUS_INFINITY, "    -Inf"},
    {QUIET_NAN, "     Nan"},
    {NEGATIVE_NAN, "     Nan"},
    {SIGNALLING_NAN, "     Nan"},
    {PSEUDO_INFINITY, "     Nan"},
    {UNNORMAL, "     Nan"},
};

TEST(FormatReal, ProgramFieldMatchesTable) {
  for (const ProgramCase& c : PROGRAM_CASES) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << static_cast<double>(c.value));
    EXPECT_EQ(format(c.value, 8, 2), c.text);
  }
}

struct FieldCase {
  Extended value;
  std::int32_t width;
  std::int32_t decimals;
  std::string text;
};

constexpr std::int32_t MIN_INT = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX_INT = std::numeric_limits<std::int32_t>::max();

const FieldCase FIELD_CASES[] = {
    // No decimals: no point, and the digit string's tie goes up, away from zero.
    {0x1.4p+1, 8, 0, "       3"},
    {0x1p-1, 8, 0, "       1"},
    {0x1.8p+0, 8, 0, "       2"},
    {-0x1.999999999999ap-2, 8, 0, "      -0"},
    // Widths at or below 0 add no spaces; in exponent form they give two digits.
    {0x1.8p+2, 0, 2, "6.00"},
    {-0x1.8p+0, -1, 2, "-1.50"},
    {-0x1.8p+0, MIN_INT, 2, "-1.50"},
    {0x1.d6329f1c35ca5p+132, MIN_INT, 2, " 1.0E+0040"},
    {0x1.8p+2, MIN_INT, -1, " 6.0E+0000"},
    {QUIET_NAN, -5, 2, "Nan"},
    {MINUS_INFINITY, MIN_INT, 2, "-Inf"},
    {PLUS_INFINITY, 3, -7, "+Inf"},
    // Widths are capped at 255: the rest of a wider field is the writer's.
    {0x1.8p+2, 300, 2, std::string(251, ' ') + "6.00"},
    {0x1.8p+2, MAX_INT, 2, std::string(251, ' ') + "6.00"},
    {PLUS_INFINITY, 300, 2, std::string(251, ' ') + "+Inf"},
    {0x1.8p+2, 300, -1, std::string(229, ' ') + " 6.00000000000000000E+0000"},
    // Decimals are capped at 216; sign, 37 digits, point and 216 decimals fill 255.
    {0x1.8p+2, 8, 300, "6." + std::string(216, '0')},
    {0x1.8p+2, 8, MAX_INT, "6." + std::string(216, '0')},
    {-0x1.f4bde5a83ddf4p+119, 8, 216,
     "-1300000000000000070000000000000000000." + std::string(216, '0')},
    // Below 10 only 17 places come from the value; the rest are zeros.
    {0x1.5555555555555p-2, 8, 20, "0.33333333333333331000"},
    {0x1.999999999999ap-4, 8, 20, "0.10000000000000001000"},
    // Negative decimals: the exponent form for every finite value, zero included.
    {0x1.8p+2, 8, -1, " 6.0E+0000"},
    {0.0, 8, -1, " 0.0E+0000"},
    {-0.0, 8, -1, "-0.0E+0000"},
    {-0x1.0624dd2f1a9fcp-10, 8, -1, "-1.0E-0003"},
    {0x1p-3, 8, -1, " 1.3E-0001"},
    {0x1.3fdf3b645a1cbp+3, 8, MIN_INT, " 1.0E+0001"},  // 9.996 carries into d0
    {0x1.8ep+6, 8, -1, " 1.0E+0002"},                  // 99.5
    {0x1.9p+3, 8, -1, " 1.2E+0001"},                   // 12.5: the 5 is cut
    {0x1.fp+3, 8, -1, " 1.5E+0001"},                   // 15.5: cut, not rounded to 1.6
    {0x0.0000000000001p-1022, 8, -1, " 4.9E-0324"},    // smallest double
    {0x1.fffffffffffffp+1023, 8, -1, " 1.8E+0308"},    // largest double
    {SMALLEST_EXTENDED, 8, -1, " 3.6E-4951"},
    {LARGEST_EXTENDED, 8, -1, " 1.1E+4932"},  // 11.89... : the rounded digit is cut
    {LARGEST_EXTENDED, 8, 2, " 1.1E+4932"},
    {PI, 20, -1, " 3.14159265359E+0000"},
    {PI, 30, -1, "     3.14159265358979312E+0000"},  // k = 18: four spaces ahead
    {PI, 9, -1, " 3.1E+0000"},                       // below 10: still two digits
};

TEST(FormatReal, OtherFieldsMatchTable) {
  for (const FieldCase& c : FIELD_CASES) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << static_cast<double>(c.value) << " w"
                                    << c.width << " d" << c.decimals);
    EXPECT_EQ(format(c.value, c.width, c.decimals), c.text);
  }
}

}  // namespace
