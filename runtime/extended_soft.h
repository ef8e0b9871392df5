#pragma once
// The software back end of the extended arithmetic: softfloat's SoftExtended, computed bit
// for bit as the x87 unit computes under the run's control word, for processors without
// that unit. Its exceptions do not arrive as processor faults: start_extended_arithmetic
// traps the ones the control word unmasks and points them at the run-time error path.
#include <cstdint>

#include "runtime/extended_fields.h"
#include "softfloat/soft_extended.h"

namespace runtime {

using Extended = softfloat::SoftExtended;

// The fields of x, exactly as stored; any value, NaNs included.
inline ExtendedFields extended_fields(Extended x) {
  return {x.sign(), x.biased_exponent(), x.significand()};
}

// The value with exactly these fields; usable in constant tables.
constexpr Extended extended_from_fields(ExtendedFields fields) {
  return Extended::from_bits(fields.sign, fields.biased_exponent, fields.significand);
}

// x rounded to the nearest integer, ties to even. Requires 0 <= x < 2^63.
inline std::uint64_t round_to_uint64(Extended x) { return softfloat::to_uint64(x); }

using softfloat::extended_sqrt;
using softfloat::store_double;

// Start-up, once the control word is final: each exception that the word unmasks ends the
// run with the run-time error of its fault, located at the operation.
void start_extended_arithmetic();

}  // namespace runtime
