/*
 * Fixes the sequence's arithmetic to Extended, starting from wrapped sums.
 */
#include "program/heron_area.h"

namespace program {

double heron_area(const InputValues& values) {
  return heron_area_of_sums<runtime::Extended>(sums_of_squares(values));
}

}  // namespace program
