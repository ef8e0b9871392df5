#pragma once
// The software back end of the extended arithmetic: SoftExtended, computed bit for bit as
// the x87 unit computes under the run's control word, for processors without that unit.
// Its faults do not arrive as processor faults: start_extended_arithmetic points them at
// the run-time error path.
#include <cstdint>

#include "runtime/extended_fields.h"
#include "runtime/soft_extended.h"

namespace runtime {

using Extended = SoftExtended;

// The fields of x, exactly as stored; any value, NaNs included.
inline ExtendedFields extended_fields(Extended x) {
  return {x.sign(), x.biased_exponent(), x.significand()};
}

// The value with exactly these fields; usable in constant tables.
constexpr Extended extended_from_fields(ExtendedFields fields) {
  return SoftExtended::from_bits(fields.sign, fields.biased_exponent, fields.significand);
}

// x rounded to the nearest integer, ties to even. Requires 0 <= x < 2^63.
inline std::uint64_t round_to_uint64(Extended x) { return to_uint64(x); }

// extended_sqrt and store_double are SoftExtended's own (soft_extended.h).

// Start-up: an invalid operation, a division by zero or an overflow ends the run with its
// run-time error, located at the operation.
void start_extended_arithmetic();

}  // namespace runtime
