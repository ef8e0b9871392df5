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

// Every value of the integer part of the sequence, as 32-bit two's complement arithmetic
// that wraps silently leaves it.
struct IntegerSteps {
  std::int32_t first_difference, second_difference, third_difference;
  std::int32_t first_square, second_square, third_square;
  SumsOfSquares sums;
};

namespace wrapping {
// 32-bit two's complement arithmetic that wraps silently, without signed overflow: the
// operations run on the unsigned bits, and the conversion back is modular in C++20.
constexpr std::int32_t sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t square(std::int32_t a) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(a));
}
}  // namespace wrapping

constexpr IntegerSteps integer_steps(const InputValues& values) {
  IntegerSteps steps{};
  steps.first_difference = wrapping::sub(values.second, values.first);
  steps.second_difference = wrapping::sub(values.fourth, values.third);
  steps.third_difference = wrapping::sub(values.sixth, values.fifth);
  steps.first_square = wrapping::square(steps.first_difference);
  steps.second_square = wrapping::square(steps.second_difference);
  steps.third_square = wrapping::square(steps.third_difference);
  steps.sums = {wrapping::add(steps.first_square, steps.second_square),
                wrapping::add(steps.first_square, steps.third_square),
                wrapping::add(steps.third_square, steps.second_square)};
  return steps;
}

// The sums of integer_steps alone: three differences, their squares and the sums of squares.
constexpr SumsOfSquares sums_of_squares(const InputValues& values) {
  return integer_steps(values).sums;
}

// Sees the named results of heron_area_of_sums as they are stored, and Heron's product in
// E before its square root is taken. This one sees nothing and costs nothing: the
// program's own sequence is compiled with it. The product is passed by value, as the stored
// doubles are: with a reference the x87 code of the program came out scheduled otherwise.
struct UnobservedHeron {
  void stored_side(int /*index, 1 to 3*/, double) {}
  void stored_half_perimeter(double) {}
  template <typename E>
  void heron_product(E) {}
};

// The sides as the square roots of the sums, the half-perimeter and Heron's product, for
// any extended type E that has the back ends' functions (found by argument-dependent
// look-up, or runtime's own for long double): every operation in E, each named result
// rounded to double at its store and read back from the stored double. A negative sum or
// product is an invalid operation: under the run's environment the run ends there with
// run-time error 207. `observer` is told of each named result just after its store, so a
// fault in a step comes before the observer hears of that step.
template <typename E, typename Observer = UnobservedHeron>
double heron_area_of_sums(const SumsOfSquares& sums, Observer&& observer = Observer{}) {
  using runtime::extended_sqrt;
  using runtime::store_double;
  const double side1 = store_double(extended_sqrt(E(sums.first)));
  observer.stored_side(1, side1);
  const double side2 = store_double(extended_sqrt(E(sums.second)));
  observer.stored_side(2, side2);
  const double side3 = store_double(extended_sqrt(E(sums.third)));
  observer.stored_side(3, side3);
  const E perimeter = (E(side1) + E(side2)) + E(side3);
  const double half_perimeter = store_double(perimeter / E(2));
  observer.stored_half_perimeter(half_perimeter);
  const E s = half_perimeter;
  E t = s - E(side1);
  t = t * s;
  t = t * (s - E(side2));
  t = t * (s - E(side3));
  observer.heron_product(t);
  return store_double(extended_sqrt(t));
}

// The whole sequence in the run's extended arithmetic.
double heron_area(const InputValues& values);

}  // namespace program
