#pragma once
// The 80-bit extended arithmetic of the run: the x87 unit's long double, with named
// results stored to double explicitly.
#include <limits>

namespace runtime {

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended format");

// The x87 square root itself: no library wrapper that tests the sign or sets errno. Under
// the run's control word a negative operand raises the invalid-operation fault at the
// next waiting instruction, which is the store of the result.
inline long double extended_sqrt(long double x) {
  asm("fsqrt" : "+t"(x));
  return x;
}

// Rounds an extended value to double, the store of a named result. Not inlined into the
// caller's arithmetic: the compiler may not keep the value in extended precision.
inline double store_double(long double x) {
  volatile double stored = static_cast<double>(x);
  return stored;
}

}  // namespace runtime
