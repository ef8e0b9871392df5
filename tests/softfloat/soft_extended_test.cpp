// SoftExtended beyond the differential test: the flags and the locations its trap handler
// receives, and the results when a trap returns.
#include "softfloat/soft_extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>

#include "softfloat/exception_flags.h"

namespace {

using softfloat::ExceptionFlags;
using softfloat::FLAG_DENORMAL;
using softfloat::FLAG_DIVIDE_BY_ZERO;
using softfloat::FLAG_INEXACT;
using softfloat::FLAG_INVALID;
using softfloat::FLAG_OVERFLOW;
using softfloat::FLAG_UNDERFLOW;
using softfloat::SoftExtended;

// The exceptions that the run's usual control word leaves unmasked.
constexpr ExceptionFlags RUN_FAULTS = FLAG_INVALID | FLAG_DIVIDE_BY_ZERO | FLAG_OVERFLOW;

ExceptionFlags last_flags = 0;
const void* last_operation = nullptr;
int trap_calls = 0;
void record_trap(ExceptionFlags raised, const void* operation) {
  last_flags = raised;
  last_operation = operation;
  ++trap_calls;
}

// Sets the traps for its lifetime, with the record and the sticky flags cleared.
class TrapScope {
 public:
  explicit TrapScope(softfloat::Traps traps) : saved_(softfloat::traps()) {
    softfloat::set_traps(traps);
    softfloat::clear_exception_flags();
    last_flags = 0;
    last_operation = nullptr;
    trap_calls = 0;
  }
  ~TrapScope() { softfloat::set_traps(saved_); }
  TrapScope(const TrapScope&) = delete;
  TrapScope& operator=(const TrapScope&) = delete;

 private:
  softfloat::Traps saved_;
};

const SoftExtended LARGEST = SoftExtended::from_bits(false, 0x7FFE, ~std::uint64_t{0});
const SoftExtended SMALLEST_NORMAL =
    SoftExtended::from_bits(false, 1, softfloat::EXTENDED_INTEGER_BIT);
const SoftExtended SMALLEST_DENORMAL = SoftExtended::from_bits(false, 0, 1);
const SoftExtended QUIET_NAN = SoftExtended::from_bits(false, 0x7FFF, 0xC000000000000001);
const SoftExtended SIGNALING_NAN = SoftExtended::from_bits(false, 0x7FFF, 0x8000000000000001);
const SoftExtended POSITIVE_INFINITY =
    SoftExtended::from_bits(false, 0x7FFF, softfloat::EXTENDED_INTEGER_BIT);
const SoftExtended UNNORMAL = SoftExtended::from_bits(false, 0x3FFF, 1);
// Far outside the double's range, well inside the extended one.
const SoftExtended TWO_TO_2000 =
    SoftExtended::from_bits(false, 0x3FFF + 2000, softfloat::EXTENDED_INTEGER_BIT);
const SoftExtended TWO_TO_MINUS_2000 =
    SoftExtended::from_bits(false, 0x3FFF - 2000, softfloat::EXTENDED_INTEGER_BIT);

struct TrapCase {
  const char* name;
  void (*operation)();
  ExceptionFlags raised;  // all that the one operation raises
};

// The operands live in variables so that nothing is folded away.
const TrapCase TRAP_CASES[] = {
    {"sqrt(-1)", [] { softfloat::extended_sqrt(SoftExtended(-1)); }, FLAG_INVALID},
    {"0 / 0", [] { (void)(SoftExtended(0) / SoftExtended(0)); }, FLAG_INVALID},
    {"inf - inf", [] { (void)(POSITIVE_INFINITY - POSITIVE_INFINITY); }, FLAG_INVALID},
    {"signaling NaN + 1", [] { (void)(SIGNALING_NAN + SoftExtended(1)); }, FLAG_INVALID},
    {"unnormal * 1", [] { (void)(UNNORMAL * SoftExtended(1)); }, FLAG_INVALID},
    {"NaN < 1", [] { (void)(QUIET_NAN < SoftExtended(1)); }, FLAG_INVALID},
    {"2^64 to uint64", [] { softfloat::to_uint64(SoftExtended(1.8446744073709552e19)); },
     FLAG_INVALID},
    {"1 / 0", [] { (void)(SoftExtended(1) / SoftExtended(0)); }, FLAG_DIVIDE_BY_ZERO},
    {"largest * 2", [] { (void)(LARGEST * SoftExtended(2)); }, FLAG_OVERFLOW | FLAG_INEXACT},
    {"2^2000 to double", [] { softfloat::store_double(TWO_TO_2000); },
     FLAG_OVERFLOW | FLAG_INEXACT},
    {"1 / 3", [] { (void)(SoftExtended(1) / SoftExtended(3)); }, FLAG_INEXACT},
    {"smallest normal / 3", [] { (void)(SMALLEST_NORMAL / SoftExtended(3)); },
     FLAG_UNDERFLOW | FLAG_INEXACT},
    {"2^-2000 to double", [] { softfloat::store_double(TWO_TO_MINUS_2000); },
     FLAG_UNDERFLOW | FLAG_INEXACT},
    {"smallest denormal * 4", [] { (void)(SMALLEST_DENORMAL * SoftExtended(4)); }, FLAG_DENORMAL},
    {"double 1e-320", [] { (void)SoftExtended(1e-320); }, FLAG_DENORMAL},
    {"NaN == 1", [] { (void)(QUIET_NAN == SoftExtended(1)); }, 0},
    {"quiet NaN + 1", [] { (void)(QUIET_NAN + SoftExtended(1)); }, 0},
    {"3 * 4", [] { (void)(SoftExtended(3) * SoftExtended(4)); }, 0},
};

TEST(SoftExtendedTraps, HandlerGetsTheEnabledFlagsOfTheOperationOnce) {
  constexpr ExceptionFlags ENABLED_SETS[] = {softfloat::ALL_FLAGS, RUN_FAULTS, FLAG_INEXACT, 0};
  for (const ExceptionFlags enabled : ENABLED_SETS) {
    for (const TrapCase& c : TRAP_CASES) {
      SCOPED_TRACE(testing::Message() << c.name << ", enabled 0x" << std::hex << int{enabled});
      const TrapScope scope({enabled, record_trap});
      c.operation();
      const ExceptionFlags expected = c.raised & enabled;
      EXPECT_EQ(trap_calls, expected != 0 ? 1 : 0);
      EXPECT_EQ(last_flags, expected);
      EXPECT_EQ(softfloat::exception_flags(), c.raised) << "every flag is recorded";
    }
  }
}

// Each site asks once for an operation that traps and keeps its result, so that the
// operation is no tail call; no two sites are alike, so that none is merged with another.
volatile bool kept_sign = false;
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
[[gnu::noinline]] void signaling_double_site() {
  kept_sign = SoftExtended(std::bit_cast<double>(std::uint64_t{0x7FF0000000000001})).sign();
}

TEST(SoftExtendedTraps, HandlerGetsTheSiteOfTheOperation) {
  constexpr void (*SITES[])() = {divide_at_first_site, divide_at_second_site, compound_divide_site,
                                 signaling_double_site};
  const void* seen[std::size(SITES)] = {};
  for (std::size_t i = 0; i < std::size(SITES); ++i) {
    SCOPED_TRACE(i);
    const TrapScope scope({RUN_FAULTS, record_trap});
    SITES[i]();
    seen[i] = last_operation;
    SITES[i]();
    EXPECT_EQ(trap_calls, 2);
    EXPECT_NE(seen[i], nullptr);
    EXPECT_EQ(last_operation, seen[i]) << "one site, one location";
    // A location inside the arithmetic itself would be the same for every site.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(seen[i], seen[j]) << "sites " << j;
  }
}

// What the unit gives for masked exceptions comes out when no handler is called, and when
// the handler returns.
TEST(SoftExtendedTraps, ReturningHandlerLeavesTheMaskedResult) {
  constexpr softfloat::Traps TRAPS[] = {
      {0, nullptr}, {softfloat::ALL_FLAGS, nullptr}, {softfloat::ALL_FLAGS, record_trap}};
  for (const softfloat::Traps& traps : TRAPS) {
    SCOPED_TRACE(testing::Message() << "enabled 0x" << std::hex << int{traps.enabled});
    const TrapScope scope(traps);
    const SoftExtended root = softfloat::extended_sqrt(SoftExtended(-4));
    const SoftExtended quotient = SoftExtended(-1) / SoftExtended(0);
    EXPECT_TRUE(root.sign());  // the indefinite NaN
    EXPECT_EQ(root.biased_exponent(), 0x7FFF);
    EXPECT_EQ(root.significand(), 0xC000000000000000);
    EXPECT_TRUE(quotient.sign());  // minus infinity
    EXPECT_EQ(quotient.biased_exponent(), 0x7FFF);
    EXPECT_EQ(quotient.significand(), 0x8000000000000000);
    EXPECT_EQ(softfloat::exception_flags(), FLAG_INVALID | FLAG_DIVIDE_BY_ZERO);
  }
}

}  // namespace
