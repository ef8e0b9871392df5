// SoftExtended beyond the differential test: the run-time error numbers its fault hook
// receives, and the program's Heron sequence computed with it against the x87 back end.
#include "runtime/soft_extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

#include "runtime/extended_x87.h"
#include "runtime/soft_exceptions.h"

namespace {

using runtime::SoftExtended;

std::uint8_t last_fault = 0;
int fault_calls = 0;
void record_fault(std::uint8_t number) {
  last_fault = number;
  ++fault_calls;
}

class HookScope {
 public:
  explicit HookScope(runtime::SoftFaultHook hook) : saved_(runtime::soft_extended_fault_hook) {
    runtime::soft_extended_fault_hook = hook;
    last_fault = 0;
    fault_calls = 0;
  }
  ~HookScope() { runtime::soft_extended_fault_hook = saved_; }

 private:
  runtime::SoftFaultHook saved_;
};

const SoftExtended LARGEST = SoftExtended::from_bits(false, 0x7FFE, ~std::uint64_t{0});
const SoftExtended SMALLEST_NORMAL = SoftExtended::from_bits(false, 1, runtime::SOFT_INTEGER_BIT);
const SoftExtended QUIET_NAN = SoftExtended::from_bits(false, 0x7FFF, 0xC000000000000001);
const SoftExtended SIGNALING_NAN = SoftExtended::from_bits(false, 0x7FFF, 0x8000000000000001);
const SoftExtended POSITIVE_INFINITY =
    SoftExtended::from_bits(false, 0x7FFF, runtime::SOFT_INTEGER_BIT);
const SoftExtended UNNORMAL = SoftExtended::from_bits(false, 0x3FFF, 1);

struct FaultCase {
  const char* name;
  void (*operation)();
  std::uint8_t number;  // 0: no fault
};

// The operands live in variables so that nothing is folded away.
const FaultCase FAULT_CASES[] = {
    {"sqrt(-1)", [] { runtime::extended_sqrt(SoftExtended(-1)); }, 207},
    {"0 / 0", [] { (void)(SoftExtended(0) / SoftExtended(0)); }, 207},
    {"inf - inf", [] { (void)(POSITIVE_INFINITY - POSITIVE_INFINITY); }, 207},
    {"signaling NaN + 1", [] { (void)(SIGNALING_NAN + SoftExtended(1)); }, 207},
    {"unnormal * 1", [] { (void)(UNNORMAL * SoftExtended(1)); }, 207},
    {"NaN < 1", [] { (void)(QUIET_NAN < SoftExtended(1)); }, 207},
    {"2^64 to int64", [] { runtime::to_int64(SoftExtended(1.8446744073709552e19)); }, 207},
    {"1 / 0", [] { (void)(SoftExtended(1) / SoftExtended(0)); }, 200},
    {"largest * 2", [] { (void)(LARGEST * SoftExtended(2)); }, 205},
    {"1e300^2 to double", [] { runtime::store_double(SoftExtended(1e300) * SoftExtended(1e300)); },
     205},
    {"NaN == 1", [] { (void)(QUIET_NAN == SoftExtended(1)); }, 0},
    {"quiet NaN + 1", [] { (void)(QUIET_NAN + SoftExtended(1)); }, 0},
    {"1 / 3", [] { (void)(SoftExtended(1) / SoftExtended(3)); }, 0},
    {"smallest normal / 3", [] { (void)(SMALLEST_NORMAL / SoftExtended(3)); }, 0},
    {"1e-320 + 0", [] { (void)(SoftExtended(1e-320) + SoftExtended(0)); }, 0},
    {"1e-300^2 to double",
     [] { runtime::store_double(SoftExtended(1e-300) * SoftExtended(1e-300)); }, 0},
};

TEST(SoftExtendedFaults, HookGetsTheRunTimeErrorNumber) {
  for (const FaultCase& c : FAULT_CASES) {
    SCOPED_TRACE(c.name);
    HookScope scope(record_fault);
    c.operation();
    EXPECT_EQ(fault_calls, c.number == 0 ? 0 : 1);
    EXPECT_EQ(last_fault, c.number);
  }
}

TEST(SoftExtendedFaults, WithoutHookTheMaskedResultComesOut) {
  HookScope scope(nullptr);
  runtime::clear_soft_exception_flags();
  const SoftExtended root = runtime::extended_sqrt(SoftExtended(-4));
  const SoftExtended quotient = SoftExtended(-1) / SoftExtended(0);
  EXPECT_TRUE(root.sign());  // the indefinite NaN
  EXPECT_EQ(root.biased_exponent(), 0x7FFF);
  EXPECT_EQ(root.significand(), 0xC000000000000000);
  EXPECT_TRUE(quotient.sign());
  EXPECT_EQ(runtime::classify(quotient), runtime::SoftClass::infinity);
  EXPECT_EQ(runtime::soft_exception_flags(), runtime::SOFT_INVALID | runtime::SOFT_ZERO_DIVIDE);
}

// The program's sequence: three sides from sums of squares, the half-perimeter, Heron's
// product, each named result stored as a double and read back from it.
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

std::int32_t wrapping_square(std::int32_t d) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(d) * static_cast<std::uint32_t>(d));
}
std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The area from the three differences, in the soft and the x87 arithmetic.
testing::AssertionResult same_area(std::int32_t d1, std::int32_t d2, std::int32_t d3) {
  const std::int32_t q1 = wrapping_square(d1);
  const std::int32_t q2 = wrapping_square(d2);
  const std::int32_t q3 = wrapping_square(d3);
  const std::int32_t sum1 = wrapping_add(q1, q2);
  const std::int32_t sum2 = wrapping_add(q1, q3);
  const std::int32_t sum3 = wrapping_add(q3, q2);
  const auto soft = std::bit_cast<std::uint64_t>(heron_area<SoftExtended>(sum1, sum2, sum3));
  const auto x87 = std::bit_cast<std::uint64_t>(heron_area<long double>(sum1, sum2, sum3));
  if (soft == x87) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "differences " << d1 << ", " << d2 << ", " << d3 << ": soft " << soft << " x87 " << x87;
}

struct TriangleCase {
  std::int32_t d1, d2, d3;
  double area;
};

constexpr TriangleCase TRIANGLES[] = {
    {3, 4, 0, 6.0},
    {10, 20, 30, 349.99999999999994},  // the sides' double rounding shows in the last bit
    {30000, 30000, 30000, 779422863.4059944},
};

TEST(SoftExtendedHeron, KnownTriangles) {
  HookScope scope(nullptr);
  for (const TriangleCase& c : TRIANGLES) {
    const std::int32_t q1 = wrapping_square(c.d1);
    const std::int32_t q2 = wrapping_square(c.d2);
    const std::int32_t q3 = wrapping_square(c.d3);
    EXPECT_EQ(heron_area<SoftExtended>(q1 + q2, q1 + q3, q3 + q2), c.area) << c.d1;
  }
}

TEST(SoftExtendedHeron, MatchesX87Arithmetic) {
  HookScope scope(nullptr);  // negative products give NaN on both sides
  std::mt19937_64 random(0x7121A);
  std::uniform_int_distribution<std::int32_t> small(-50, 50);
  std::uniform_int_distribution<std::int32_t> large(-46340, 46340);
  std::uniform_int_distribution<std::int32_t> wrapping(std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max());
  for (int i = 0; i < 30000; ++i) {
    ASSERT_TRUE(same_area(small(random), small(random), small(random)));
    ASSERT_TRUE(same_area(large(random), large(random), large(random)));
    ASSERT_TRUE(same_area(wrapping(random), wrapping(random), wrapping(random)));
  }
}

}  // namespace
