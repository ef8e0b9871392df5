#include "program/heron_area.h"

#include "runtime/extended.h"

namespace program {

namespace {

using runtime::Extended;
using runtime::extended_sqrt;
using runtime::store_double;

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

double heron_area(const InputValues& values) {
  const std::int32_t first_difference = wrapping_sub(values.second, values.first);
  const std::int32_t second_difference = wrapping_sub(values.fourth, values.third);
  const std::int32_t third_difference = wrapping_sub(values.sixth, values.fifth);
  const std::int32_t first_square = wrapping_square(first_difference);
  const std::int32_t second_square = wrapping_square(second_difference);
  const std::int32_t third_square = wrapping_square(third_difference);
  const std::int32_t sum1 = wrapping_add(first_square, second_square);
  const std::int32_t sum2 = wrapping_add(first_square, third_square);
  const std::int32_t sum3 = wrapping_add(third_square, second_square);

  // Each operation in extended precision; each named result rounded to double at its
  // store and read back from the stored double.
  const double side1 = store_double(extended_sqrt(Extended(sum1)));
  const double side2 = store_double(extended_sqrt(Extended(sum2)));
  const double side3 = store_double(extended_sqrt(Extended(sum3)));
  const Extended perimeter = (Extended(side1) + Extended(side2)) + Extended(side3);
  const double half_perimeter = store_double(perimeter / Extended(2));
  const Extended s = half_perimeter;
  Extended t = s - Extended(side1);
  t = t * s;
  t = t * (s - Extended(side2));
  t = t * (s - Extended(side3));
  return store_double(extended_sqrt(t));
}

}  // namespace program
