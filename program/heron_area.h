#pragma once
// The program's arithmetic: from the six values read to the area that it writes.
#include <cstdint>

namespace program {

// The six values, in the order they are read from "input.txt".
struct InputValues {
  std::int32_t first, second, third, fourth, fifth, sixth;
};

// Three differences, their squares and the sums of squares in 32-bit wrapping arithmetic;
// the sides as the square roots of those sums, the half-perimeter and Heron's product in
// extended arithmetic, each named result rounded to double at its store. A negative sum
// or product is an invalid operation: under the run's environment the run ends there with
// run-time error 207.
double heron_area(const InputValues& values);

}  // namespace program
