// The trace's decimal of an extended value against printf's "%.<precision>Lg" of its exact
// value, computed by tools/generate_trace_cases.py's c_general over exact fractions.
#include "program/trace/exact_decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GeneralCase {
  const char* name;
  runtime::ExtendedFields fields;
  int precision;
  const char* text;
};

constexpr GeneralCase GENERAL_CASES[] = {
    {"zero", {false, 0x0000, 0x0000000000000000}, 21, "0"},
    {"negative zero", {true, 0x0000, 0x0000000000000000}, 21, "-0"},
    {"one", {false, 0x3FFF, 0x8000000000000000}, 21, "1"},
    {"nearest to 0.1", {false, 0x3FFB, 0xCCCCCCCCCCCCCCCD}, 21, "0.100000000000000000001"},
    {"smallest denormal", {false, 0x0000, 0x0000000000000001}, 21, "3.64519953188247460253e-4951"},
    {"largest", {false, 0x7FFE, 0xFFFFFFFFFFFFFFFF}, 21, "1.18973149535723176502e+4932"},
    // Fixed form up to an exponent below the precision, and from -4 on.
    {"1e20", {false, 0x4041, 0xAD78EBC5AC620000}, 21, "100000000000000000000"},
    {"1e21", {false, 0x4044, 0xD8D726B7177A8000}, 21, "1e+21"},
    {"2^-13", {false, 0x3FF2, 0x8000000000000000}, 21, "0.0001220703125"},
    {"2^-14", {false, 0x3FF1, 0x8000000000000000}, 21, "6.103515625e-05"},
    // Ties to even, a carry through every digit, and a tie of a negative value.
    {"tie up", {false, 0x403C, 0xFFFFFFFFFFFFFFFE}, 19, "4611686018427387904"},
    {"tie even", {false, 0x403C, 0xFFFFFFFFFFFFFFFA}, 19, "4611686018427387902"},
    {"below one", {false, 0x3FFE, 0xFFFFFFFFFFFFFFFF}, 21, "0.999999999999999999946"},
    {"carry", {false, 0x3FFE, 0xFFFFFFFFFFFFFFFF}, 5, "1"},
    {"minus 2.5", {true, 0x4000, 0xA000000000000000}, 1, "-2"},
};

TEST(ExactDecimal, MatchesPrintfOfTheExactValue) {
  for (const GeneralCase& c : GENERAL_CASES) {
    SCOPED_TRACE(c.name);
    char text[trace::GENERAL_TEXT_SIZE];
    trace::format_general(c.fields, c.precision, text);
    EXPECT_EQ(std::string(text), c.text);
  }
}

}  // namespace
