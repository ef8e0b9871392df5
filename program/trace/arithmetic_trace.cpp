#include "program/trace/arithmetic_trace.h"

#include <cstdint>
#include <cstdio>

#include "program/trace/failure_report.h"
#include "program/trace/trace_lines.h"
#include "runtime/extended.h"

namespace trace {

namespace {

using runtime::Extended;

constexpr const char* SIDE_STEPS[] = {"side.1", "side.2", "side.3"};

// Prints each named result as the sequence stores it, and names the step that follows.
// The C library runs here under the run's control word; it is only given finite values
// to convert, which raises none of the faults that the word lets through.
struct TracedHeron {
  void stored_side(int index, double side) {
    char key[16];
    std::snprintf(key, sizeof key, "side.%d", index);
    print_double_line(key, side);
    begin_step(index < 3 ? SIDE_STEPS[index] : "half_perimeter");
  }
  void stored_half_perimeter(double half_perimeter) {
    print_double_line("half_perimeter", half_perimeter);
    begin_step("area");
  }
  void heron_product(Extended product) { print_extended_line("product", product); }
};

}  // namespace

void print_integer_steps(const program::InputValues& values, const program::IntegerSteps& steps) {
  using Wide = std::int64_t;
  print_wrapping_line("difference.1", steps.first_difference, Wide{values.second} - values.first);
  print_wrapping_line("difference.2", steps.second_difference, Wide{values.fourth} - values.third);
  print_wrapping_line("difference.3", steps.third_difference, Wide{values.sixth} - values.fifth);
  print_wrapping_line("square.1", steps.first_square,
                      Wide{steps.first_difference} * steps.first_difference);
  print_wrapping_line("square.2", steps.second_square,
                      Wide{steps.second_difference} * steps.second_difference);
  print_wrapping_line("square.3", steps.third_square,
                      Wide{steps.third_difference} * steps.third_difference);
  print_wrapping_line("sum.1", steps.sums.first, Wide{steps.first_square} + steps.second_square);
  print_wrapping_line("sum.2", steps.sums.second, Wide{steps.first_square} + steps.third_square);
  print_wrapping_line("sum.3", steps.sums.third, Wide{steps.third_square} + steps.second_square);
}

double traced_heron_area(const program::SumsOfSquares& sums) {
  begin_step(SIDE_STEPS[0]);
  TracedHeron traced;
  const double area = program::heron_area_of_sums<Extended>(sums, traced);
  print_double_line("area", area);
  return area;
}

}  // namespace trace
