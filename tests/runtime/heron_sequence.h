#pragma once
// The program's Heron sequence, for any extended type with the back ends' functions:
// three sides from sums of squares, the half-perimeter, Heron's product, each named
// result stored as a double and read back from it.
#include <cstdint>

namespace heron {

template <typename E>
double heron_area(std::int32_t sum1, std::int32_t sum2, std::int32_t sum3) {
  using runtime::extended_sqrt;
  using runtime::store_double;
  const double side1 = store_double(extended_sqrt(E(sum1)));
  const double side2 = store_double(extended_sqrt(E(sum2)));
  const double side3 = store_double(extended_sqrt(E(sum3)));
  const E perimeter = (E(side1) + E(side2)) + E(side3);
  const double half_perimeter = store_double(perimeter / E(2));
  const E s = half_perimeter;
  E t = s - E(side1);
  t = t * s;
  t = t * (s - E(side2));
  t = t * (s - E(side3));
  return store_double(extended_sqrt(t));
}

inline std::int32_t wrapping_square(std::int32_t d) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(d) * static_cast<std::uint32_t>(d));
}
inline std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace heron
