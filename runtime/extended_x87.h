#pragma once
// The x87 back end of the extended arithmetic: the unit's own 80-bit long double.
#include <limits>

namespace runtime {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the x87 back end needs long double in the 80-bit extended format");

using Extended = long double;

// The x87 square root itself: no library wrapper that tests the sign or sets errno. Under
// the run's control word a negative operand raises the invalid-operation fault at the
// next waiting instruction, which is the store of the result. Always inlined, also in
// unoptimised builds, so that the fault shows where the square root is taken.
[[gnu::always_inline]] inline Extended extended_sqrt(Extended x) {
  asm("fsqrt" : "+t"(x));
  return x;
}

// Rounds an extended value to double: the store of a named result. The volatile store
// keeps the compiler from carrying the value on in extended precision.
[[gnu::always_inline]] inline double store_double(Extended x) {
  volatile double stored = static_cast<double>(x);
  return stored;
}

}  // namespace runtime
