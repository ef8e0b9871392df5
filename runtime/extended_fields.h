#pragma once
// The three fields of an 80-bit extended value, the same for every back end, and the
// format's constants for the code that reads them.
#include <cstdint>

#include "softfloat/float_formats.h"

namespace runtime {

using softfloat::EXTENDED_EXPONENT_BIAS;
using softfloat::EXTENDED_INTEGER_BIT;
using softfloat::EXTENDED_MAX_BIASED_EXPONENT;
using softfloat::EXTENDED_SIGN_BIT;

struct ExtendedFields {
  bool sign;                      // set also for negative zero and a negative NaN
  std::uint16_t biased_exponent;  // 15 bits
  std::uint64_t significand;      // the integer bit, then the 63 fraction bits
};

}  // namespace runtime
