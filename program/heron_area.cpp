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

SumsOfSquares sums_of_squares(const InputValues& values) {
  const std::int32_t first_difference = wrapping_sub(values.second, values.first);
  const std::int32_t second_difference = wrapping_sub(values.fourth, values.third);
  const std::int32_t third_difference = wrapping_sub(values.sixth, values.fifth);
  const std::int32_t first_square = wrapping_square(first_difference);
  const std::int32_t second_square = wrapping_square(second_difference);
  const std::int32_t third_square = wrapping_square(third_difference);
  return {wrapping_add(first_square, second_square), wrapping_add(first_square, third_square),
          wrapping_add(third_square, second_square)};
}

double heron_area(const InputValues& values) {
  return heron_area_of_sums<runtime::Extended>(sums_of_squares(values));
}

}  // namespace program
