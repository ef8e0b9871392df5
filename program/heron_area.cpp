#include "program/heron_area.h"

namespace program {

namespace {

// 32-bit two's complement arithmetic that wraps silently, without signed overflow.
std::int32_t wrap(std::uint32_t bits) {
  return static_cast<std::int32_t>(bits);  // a modular conversion in C++20
}
std::int32_t wrapping_sub(std::int32_t a, std::int32_t b) {
  return wrap(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
  return wrap(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t wrapping_square(std::int32_t a) {
  return wrap(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(a));
}

}  // namespace

IntegerSteps integer_steps(const InputValues& values) {
  IntegerSteps steps;
  steps.first_difference = wrapping_sub(values.second, values.first);
  steps.second_difference = wrapping_sub(values.fourth, values.third);
  steps.third_difference = wrapping_sub(values.sixth, values.fifth);
  steps.first_square = wrapping_square(steps.first_difference);
  steps.second_square = wrapping_square(steps.second_difference);
  steps.third_square = wrapping_square(steps.third_difference);
  steps.sums = {wrapping_add(steps.first_square, steps.second_square),
                wrapping_add(steps.first_square, steps.third_square),
                wrapping_add(steps.third_square, steps.second_square)};
  return steps;
}

SumsOfSquares sums_of_squares(const InputValues& values) { return integer_steps(values).sums; }

double heron_area(const InputValues& values) {
  return heron_area_of_sums<runtime::Extended>(sums_of_squares(values));
}

}  // namespace program
