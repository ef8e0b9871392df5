// SoftExtended beyond the differential test: the run-time error numbers and the locations
// its fault hook receives, and the program's Heron sequence computed with it.
#include "runtime/soft_extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>

#include "runtime/soft_exceptions.h"
#include "tests/runtime/heron_sequence.h"

namespace {

using runtime::SoftExtended;

// The hook receives no context argument, so what it saw is kept in these variables. A last_fault
// of 0 means that no fault came, matching the 0 in the table's number column.
std::uint8_t last_fault = 0;
const void* last_operation = nullptr;
int fault_calls = 0;
// Returns normally, so the faulting operation goes on and hands a result to its caller.
void record_fault(std::uint8_t number, const void* operation) {
  last_fault = number;
  last_operation = operation;
  ++fault_calls;
}

// Installs a hook for one block and clears the record, so that counts start at zero. The
// destructor puts the earlier hook back however the block is left, which keeps one test's hook out
// of the next.
class HookScope {
 public:
  explicit HookScope(runtime::SoftFaultHook hook) : saved_(runtime::soft_extended_fault_hook) {
    runtime::soft_extended_fault_hook = hook;
    last_fault = 0;
    last_operation = nullptr;
    fault_calls = 0;
  }
  ~HookScope() { runtime::soft_extended_fault_hook = saved_; }

 private:
  runtime::SoftFaultHook saved_;
};

const SoftExtended LARGEST = SoftExtended::from_bits(false, 0x7FFE, ~std::uint64_t{0});
// A third of this is below the normal range, so the table's division gives a denormal result,
// which must not reach the hook.
const SoftExtended SMALLEST_NORMAL = SoftExtended::from_bits(false, 1, runtime::SOFT_INTEGER_BIT);
const SoftExtended QUIET_NAN = SoftExtended::from_bits(false, 0x7FFF, 0xC000000000000001);
// Bit 62 is the quiet bit: set in QUIET_NAN, clear here. The low bit must stay set, since without
// it this would be the encoding of infinity.
const SoftExtended SIGNALING_NAN = SoftExtended::from_bits(false, 0x7FFF, 0x8000000000000001);
const SoftExtended POSITIVE_INFINITY =
    SoftExtended::from_bits(false, 0x7FFF, runtime::SOFT_INTEGER_BIT);
// A nonzero exponent with the integer bit clear is an encoding the x87 unit rejects as an invalid
// operand, hence 207 in the table.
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
    // A new scope for each row, so that the count and number checked below belong to this
    // operation alone.
    HookScope scope(record_fault);
    c.operation();
    // An operation can raise several flags, as an overflow is also inexact, but the hook may be
    // called just once for it.
    EXPECT_EQ(fault_calls, c.number == 0 ? 0 : 1);
    EXPECT_EQ(last_fault, c.number);
  }
}

// Each site asks once for an operation that faults and keeps its result, so that the
// operation is no tail call; no two sites are alike, so that none is merged with another.
volatile bool kept_sign = false;
// Inlined into the test, the two calls of one site could become two copies of the division at two
// addresses, and the check for one location would fail.
[[gnu::noinline]] void divide_at_first_site() {
  kept_sign = (SoftExtended(1) / SoftExtended(0)).sign();
}
[[gnu::noinline]] void divide_at_second_site() {
  kept_sign = (SoftExtended(2) / SoftExtended(0)).sign();
}
[[gnu::noinline]] void compound_divide_site() {
  SoftExtended x = 3;
  x /= SoftExtended(0);
  kept_sign = x.sign();
}
// The conversion from double is itself the faulting operation: all exponent bits set, a nonzero
// fraction and a clear top fraction bit make a signaling NaN.
[[gnu::noinline]] void signaling_double_site() {
  kept_sign = SoftExtended(std::bit_cast<double>(std::uint64_t{0x7FF0000000000001})).sign();
}

// Calls each site twice within one scope, so the count must reach 2 and both calls must report the
// same non-null location. Each site is then compared with the earlier ones, which covers all six
// pairs of the four sites.
TEST(SoftExtendedFaults, HookGetsTheSiteOfTheOperation) {
  constexpr void (*SITES[])() = {divide_at_first_site, divide_at_second_site, compound_divide_site,
                                 signaling_double_site};
  const void* seen[std::size(SITES)] = {};
  for (std::size_t i = 0; i < std::size(SITES); ++i) {
    SCOPED_TRACE(i);
    HookScope scope(record_fault);
    SITES[i]();
    seen[i] = last_operation;
    SITES[i]();
    EXPECT_EQ(fault_calls, 2);
    EXPECT_NE(seen[i], nullptr);
    EXPECT_EQ(last_operation, seen[i]) << "one site, one location";
    // A location inside the arithmetic itself would be the same for every site.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(seen[i], seen[j]) << "sites " << j;
  }
}

TEST(SoftExtendedFaults, WithoutHookTheMaskedResultComesOut) {
  HookScope scope(nullptr);
  // The flags accumulate over operations, so those left by earlier tests must go before the exact
  // comparison at the end.
  runtime::clear_soft_exception_flags();
  const SoftExtended root = runtime::extended_sqrt(SoftExtended(-4));
  const SoftExtended quotient = SoftExtended(-1) / SoftExtended(0);
  EXPECT_TRUE(root.sign());  // the indefinite NaN
  EXPECT_EQ(root.biased_exponent(), 0x7FFF);
  EXPECT_EQ(root.significand(), 0xC000000000000000);
  EXPECT_TRUE(quotient.sign());
  EXPECT_EQ(runtime::classify(quotient), runtime::SoftClass::infinity);
  // Equality also shows that nothing else was raised: the root accounts for the invalid flag, the
  // quotient for the zero divide.
  EXPECT_EQ(runtime::soft_exception_flags(), runtime::SOFT_INVALID | runtime::SOFT_ZERO_DIVIDE);
}

using heron::heron_area;
using heron::wrapping_square;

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
    // The arguments are sums of two squares, the squared sides of the triangle. For 3, 4, 0 they
    // are 25, 9 and 16, so the sides are 5, 3 and 4 and the area is 6. For 30000 each sum is
    // 1800000000, which still fits in 32 bits.
    EXPECT_EQ(heron_area<SoftExtended>(q1 + q2, q1 + q3, q3 + q2), c.area) << c.d1;
  }
}

}  // namespace
