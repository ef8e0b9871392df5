#pragma once
// Doubles as a script computes with them, for the Heron sequence's template: every
// operation rounded to double at once, with no extended step between. The sequence calls
// its square root and its store extended_sqrt and store_double; here they are the plain
// double square root and the value itself.
#include <cmath>
#include <cstdint>

namespace trace {

struct PlainDouble {
  double value;
  constexpr PlainDouble(std::int32_t v) : value(v) {}  // NOLINT(google-explicit-constructor)
  constexpr PlainDouble(double v) : value(v) {}        // NOLINT(google-explicit-constructor)
};

inline PlainDouble operator+(PlainDouble a, PlainDouble b) { return a.value + b.value; }
inline PlainDouble operator-(PlainDouble a, PlainDouble b) { return a.value - b.value; }
inline PlainDouble operator*(PlainDouble a, PlainDouble b) { return a.value * b.value; }
inline PlainDouble operator/(PlainDouble a, PlainDouble b) { return a.value / b.value; }

// A negative operand gives a NaN, as the C library's square root does, and no fault.
inline PlainDouble extended_sqrt(PlainDouble x) { return std::sqrt(x.value); }
inline double store_double(PlainDouble x) { return x.value; }

}  // namespace trace
