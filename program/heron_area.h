#pragma once
// The program's arithmetic: from the six values read to the area that it writes.
#include <cstdint>

#include "runtime/extended.h"

namespace program {

// The six values, in the order they are read from "input.txt".
struct InputValues {
  std::int32_t first, second, third, fourth, fifth, sixth;
};

// The squares of the three sides, as the 32-bit integer part of the sequence leaves them.
struct SumsOfSquares {
  std::int32_t first, second, third;
};

// Three differences, their squares and the sums of squares, each in 32-bit two's
// complement arithmetic that wraps silently.
SumsOfSquares sums_of_squares(const InputValues& values);

// The sides as the square roots of the sums, the half-perimeter and Heron's product, for
// any extended type E that has the back ends' functions (found by argument-dependent
// look-up, or runtime's own for long double): every operation in E, each named result
// rounded to double at its store and read back from the stored double. A negative sum or
// product is an invalid operation: under the run's environment the run ends there with
// run-time error 207.
template <typename E>
double heron_area_of_sums(const SumsOfSquares& sums) {
  using runtime::extended_sqrt;
  using runtime::store_double;
  const double side1 = store_double(extended_sqrt(E(sums.first)));
  const double side2 = store_double(extended_sqrt(E(sums.second)));
  const double side3 = store_double(extended_sqrt(E(sums.third)));
  const E perimeter = (E(side1) + E(side2)) + E(side3);
  const double half_perimeter = store_double(perimeter / E(2));
  const E s = half_perimeter;
  E t = s - E(side1);
  t = t * s;
  t = t * (s - E(side2));
  t = t * (s - E(side3));
  return store_double(extended_sqrt(t));
}

// The whole sequence in the run's extended arithmetic.
double heron_area(const InputValues& values);

}  // namespace program
