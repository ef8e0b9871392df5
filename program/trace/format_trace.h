#pragma once
// The writing of the area, traced: the decimal conversion with its two roundings, the
// text, and what printf makes of the same area and of a plain double one.
#include <cstdint>

#include "program/heron_area.h"
#include "textio/fixed_output.h"

namespace trace {

// The field of the program's line: its width and decimals.
constexpr std::int32_t AREA_WIDTH = 8;
constexpr std::int32_t AREA_DECIMALS = 2;

// The lines "format.*" and "printf*" of the stored area; returns its text.
textio::RealText print_format(double area);

// The lines "double.*": the Heron sequence on `sums` in plain double arithmetic, and
// printf's text of that area beside `text`.
void print_plain_double(const textio::RealText& text, const program::SumsOfSquares& sums);

}  // namespace trace
