// extended_trace [CASES [SEED]]: prints, one line each, the results of a deterministic
// sequence of random cases computed with the extended back end this executable was built
// with: texts of format_real, and the program's Heron area from six integers. Built once
// per back end; two traces of the same cases must be equal byte for byte.
//
// A case that would end a run (a square root of a negative value, an operation on an
// encoding that no arithmetic gives) shows the run-time error number of its fault.
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "program/heron_area.h"
#include "runtime/extended.h"
#include "tests/backends/trace_faults.h"
#include "textio/fixed_output.h"

namespace {

using runtime::Extended;
using runtime::ExtendedFields;

constexpr std::uint64_t DEFAULT_CASES = 100000;
constexpr std::uint64_t DEFAULT_SEED = 0x7E1A0080;

// Only the engine's own output is used: its sequence is fixed by the standard, unlike the
// standard distributions, so that every machine draws the same cases. For the same
// reason no expression draws twice: the order of the draws must not be left to the
// compiler.
class CaseSource {
 public:
  explicit CaseSource(std::uint64_t seed) : random_(seed) {}

  std::uint64_t bits() { return random_(); }
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(bits() % n); }
  std::int32_t between(std::int32_t low, std::int32_t high) {  // inclusive
    const auto span = static_cast<std::uint64_t>(std::int64_t{high} - low) + 1;
    return static_cast<std::int32_t>(low + static_cast<std::int64_t>(bits() % span));
  }

 private:
  std::mt19937_64 random_;
};

ExtendedFields canonical(bool sign, std::int32_t biased_exponent, std::uint64_t significand) {
  const auto exponent = static_cast<std::uint16_t>(biased_exponent);
  if (exponent == 0) return {sign, 0, significand & ~runtime::EXTENDED_INTEGER_BIT};
  return {sign, exponent, significand | runtime::EXTENDED_INTEGER_BIT};
}

// A double near a tie of the second rounding: (k + 1/2) / 100, or a neighbour of it.
double near_two_decimal_tie(CaseSource& source) {
  const double tie = (static_cast<double>(source.below(100'000'000)) + 0.5) / 100;
  const std::uint32_t neighbour = source.below(3);
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(tie) + neighbour - 1);
}

// A value as the formatter meets it: mostly widened doubles, as the program hands it
// one, and every kind of extended value besides, the encodings no arithmetic gives
// included.
ExtendedFields random_value(CaseSource& source, bool* from_double, std::uint64_t* double_bits) {
  constexpr std::int32_t BIAS = runtime::EXTENDED_EXPONENT_BIAS;
  const bool sign = source.below(4) == 0;
  const std::uint32_t kind = source.below(16);
  const std::uint64_t bits = source.bits();
  const std::uint32_t shift = source.below(64);
  *from_double = kind < 8;
  switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:  // any double, denormals, infinities and NaNs included
      *double_bits = bits;
      return {};
    case 4:
    case 5:  // below 2^64, with few or many significant bits, as areas have
      *double_bits = std::bit_cast<std::uint64_t>(
          std::ldexp(static_cast<double>(bits >> shift), source.between(-60, 0)));
      return {};
    case 6:
    case 7: *double_bits = std::bit_cast<std::uint64_t>(near_two_decimal_tie(source)); return {};
    case 8:  // any canonical extended value
      return canonical(sign, source.between(0, runtime::EXTENDED_MAX_BIASED_EXPONENT), bits);
    case 9:  // any 80 bits: unnormals, pseudo-denormals and pseudo-NaNs too
      return {sign,
              static_cast<std::uint16_t>(source.below(runtime::EXTENDED_MAX_BIASED_EXPONENT + 1)),
              bits};
    case 10:  // around 2^120, where the fixed form gives way to the exponent form
      return canonical(sign, BIAS + source.between(115, 125), bits);
    case 11:  // denormals and the smallest normals
      return canonical(sign, source.between(0, 64), bits >> shift);
    case 12:  // the largest values
      return canonical(sign, 0x7FFE - source.between(0, 64), bits);
    case 13: {  // integers up to 2^64
      const std::uint64_t integer = bits >> shift;
      if (integer == 0) return {sign, 0, 0};
      const int zeros = std::countl_zero(integer);
      return canonical(sign, BIAS + 63 - zeros, integer << zeros);
    }
    default:  // within a few hundred decimal orders of 1
      return canonical(sign, BIAS + source.between(-1200, 1200), bits);
  }
}

struct FormatCase {
  ExtendedFields fields;
  bool from_double;
  std::uint64_t double_bits;
  std::int32_t width;
  std::int32_t decimals;
  textio::RealText text;
};

void print_format_case(CaseSource& source) {
  bool from_double = false;
  std::uint64_t double_bits = 0;
  const ExtendedFields fields = random_value(source, &from_double, &double_bits);
  FormatCase c{fields, from_double, double_bits, 8, 2, {}};
  if (source.below(2) == 0) {  // else the program's own field
    c.width = source.between(-3, 260);
    const bool any_decimals = source.below(4) == 0;
    c.decimals = any_decimals ? source.between(-3, 220) : source.between(0, 20);
  }
  const std::uint8_t fault = trace::run_with_faults(
      [](void* data) {
        auto& c = *static_cast<FormatCase*>(data);
        // Widened as the program widens the area; a signaling NaN faults here.
        const Extended value = c.from_double ? Extended(std::bit_cast<double>(c.double_bits))
                                             : runtime::extended_from_fields(c.fields);
        c.text = textio::format_real(value, c.width, c.decimals);
      },
      &c);
  if (from_double) {
    std::printf("F d%016" PRIX64, double_bits);
  } else {
    std::printf("F %c%04X:%016" PRIX64, fields.sign ? '-' : '+', fields.biased_exponent,
                fields.significand);
  }
  std::printf(" %d %d ", c.width, c.decimals);
  if (fault != 0) {
    std::printf("fault %d\n", fault);
  } else {
    std::printf("|%.*s|\n", static_cast<int>(c.text.length), c.text.chars);
  }
}

std::int32_t random_coordinate(CaseSource& source, std::uint32_t kind) {
  switch (kind) {
    case 0: return source.between(-50, 50);
    case 1: return source.between(0, 1000);
    case 2: return source.between(-23170, 23170);  // differences up to 46340, no wrap
    default: return static_cast<std::int32_t>(static_cast<std::uint32_t>(source.bits()));
  }
}

struct HeronCase {
  program::InputValues values;
  double area;
};

void print_heron_case(CaseSource& source) {
  const std::uint32_t kind = source.below(4);
  std::int32_t v[6];
  for (std::int32_t& x : v) x = random_coordinate(source, kind);
  HeronCase c{{v[0], v[1], v[2], v[3], v[4], v[5]}, 0};
  const std::uint8_t fault = trace::run_with_faults(
      [](void* data) {
        auto& c = *static_cast<HeronCase*>(data);
        c.area = program::heron_area(c.values);
      },
      &c);
  std::printf("H %d %d %d %d %d %d ", v[0], v[1], v[2], v[3], v[4], v[5]);
  if (fault != 0) {
    std::printf("fault %d\n", fault);
  } else {
    std::printf("%016" PRIX64 "\n", std::bit_cast<std::uint64_t>(c.area));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t cases = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : DEFAULT_CASES;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : DEFAULT_SEED;
  CaseSource source(seed);
  for (std::uint64_t i = 0; i < cases; ++i) {
    print_format_case(source);
    print_heron_case(source);
  }
  return 0;
}
