// Differential test of the software extended arithmetic against the x87 unit of this
// machine: for each operation, random operands from OperandGenerator; the 80 result
// bits, the six exception flags and the flags that reach the trap handler must all agree.
//
// SOFT_EXTENDED_CASES sets the number of cases per operation (default 200000), and
// SOFT_EXTENDED_SEED the seed; for the long run:
//   SOFT_EXTENDED_CASES=1000000 build/default/tests/softfloat/soft_extended_test
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "program/heron_area.h"
#include "runtime/extended_x87.h"
#include "softfloat/exception_flags.h"
#include "softfloat/soft_extended.h"
#include "tests/softfloat/operand_generator.h"
#include "tests/softfloat/x87_reference.h"
#include "tests/support/x87_control.h"

namespace {

using softfloat::ExceptionFlags;
using softfloat::SoftExtended;
using x87::OperandGenerator;
using x87::Order;

constexpr std::uint64_t DEFAULT_CASES = 200000;
constexpr std::uint64_t DEFAULT_SEED = 0x5EED0080;
constexpr int SHOWN_DIFFERENCES = 8;

// Base 0 lets the variable be written in decimal, in hex with 0x, or in octal with a leading 0.
// The fallback serves only an unset variable: text without digits converts to 0.
std::uint64_t environment_number(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::strtoull(text, nullptr, 0) : fallback;
}

// Every flag traps: the handler must see exactly what the operation raised, once.
ExceptionFlags trapped_flags = 0;
int trap_calls = 0;
// Flags are merged but calls are counted, so an operation that reports its flags in two calls
// still shows up, through trap_calls.
void record_trap(ExceptionFlags raised, const void*) {
  trapped_flags |= raised;
  ++trap_calls;
}

// What the software side showed besides its result.
struct Observed {
  ExceptionFlags flags;
  ExceptionFlags trapped;
  int trap_calls;
};

// Runs the operation once between a reset and a snapshot. The three records are shared globals, so
// the snapshot has to be taken before any other software operation runs.
template <typename F>
auto observe(F operation, Observed* seen) {
  softfloat::clear_exception_flags();
  trapped_flags = 0;
  trap_calls = 0;
  // Held in a local so that the flags are read after the operation has finished, not before.
  const auto result = operation();
  *seen = Observed{softfloat::exception_flags(), trapped_flags, trap_calls};
  return result;
}

// Compares field by field instead of with ==, under which a NaN would differ from itself and +0
// would equal -0. It also raises no flags of its own.
bool same(SoftExtended a, SoftExtended b) {
  return a.sign() == b.sign() && a.biased_exponent() == b.biased_exponent() &&
         a.significand() == b.significand();
}
template <typename T>
bool same(T a, T b) {
  return a == b;
}

// Sign, biased exponent and significand in hex: 1.0 prints as +3fff:8000000000000000.
std::string show(SoftExtended x) {
  std::ostringstream out;
  out << std::hex << (x.sign() ? "-" : "+") << x.biased_exponent() << ':' << x.significand();
  return out.str();
}
std::string show(std::uint64_t i) {
  std::ostringstream out;
  out << "0x" << std::hex << i;
  return out.str();
}
std::string show(bool b) { return b ? "true" : "false"; }

// Empty when the software outcome is the x87 one; otherwise what differs.
template <typename T>
std::string difference(const x87::Result<T>& hardware, T soft, Observed seen) {
  std::ostringstream out;
  if (!same(hardware.value, soft)) out << " x87 " << show(hardware.value) << " soft " << show(soft);
  // Checked apart from the value, since a correct result can still come with a missing or an extra
  // flag.
  if (hardware.flags != seen.flags) {
    out << std::hex << " flags x87 " << int{hardware.flags} << " soft " << int{seen.flags};
  }
  // With all traps enabled the handler should get the same set as the x87 status: one call if any
  // flag was raised, none if the set is empty. Two calls that add up to the right flags still
  // count as a difference.
  if (seen.trapped != hardware.flags || seen.trap_calls != (hardware.flags != 0 ? 1 : 0)) {
    out << std::hex << " handler got " << int{seen.trapped} << std::dec << " in " << seen.trap_calls
        << " calls";
  }
  return out.str();
}

// Holds the state that each comparison relies on: every software flag traps into record_trap,
// while the x87 control word is replaced for the lifetime of the test. Both are put back
// afterwards, the traps in the destructor body and the control word when masked_ is destroyed.
class SoftExtendedDifferential : public testing::Test {
 protected:
  // The initializer runs before the body, so saved_traps_ holds the setting from before set_traps.
  SoftExtendedDifferential() : saved_traps_(softfloat::traps()) {
    softfloat::set_traps({softfloat::ALL_FLAGS, record_trap});
  }
  ~SoftExtendedDifferential() override { softfloat::set_traps(saved_traps_); }

  // Runs one_case(generator) for every case; it gives "" or the inputs and differences.
  template <typename Case>
  void run_cases(Case one_case) {
    const std::uint64_t cases = environment_number("SOFT_EXTENDED_CASES", DEFAULT_CASES);
    const std::uint64_t seed = environment_number("SOFT_EXTENDED_SEED", DEFAULT_SEED);
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // Mixing in the test name gives each test its own operand sequence, and the same one whether
    // the test runs alone or after others. Repeating a run therefore takes the same seed and at
    // least as many cases.
    OperandGenerator generator(seed ^ std::hash<std::string>{}(name));
    std::uint64_t differences = 0;
    for (std::uint64_t i = 0; i < cases; ++i) {
      const std::string found = one_case(generator);
      if (found.empty()) continue;
      // Every difference is counted but only the first 8 are printed. ADD_FAILURE does not end the
      // test, so the loop goes on and the total is complete.
      if (++differences <= SHOWN_DIFFERENCES) ADD_FAILURE() << name << ": " << found;
    }
    std::cout << name << ": " << cases << " cases, " << differences << " differences\n";
    // Fails once more with the total and the seed needed to repeat the run.
    EXPECT_EQ(differences, 0U) << "seed " << seed;
  }

 private:
  // With its exceptions masked, the unit delivers a default result and sets status bits instead of
  // faulting, and those bits are what the reference reads.
  x87_control::ControlWordScope masked_{x87_control::ALL_MASKED};
  softfloat::Traps saved_traps_;
};

// One binary operation on pairs from `pairs`.
template <typename Pairs, typename Hardware, typename Soft>
auto binary_case(Pairs pairs, Hardware hardware, Soft soft) {
  // Captures by copy, because the returned lambda outlives the parameters of binary_case. The
  // member pointer selects which generator method supplies the operands.
  return [=](OperandGenerator& g) {
    const auto [a, b] = (g.*pairs)();
    Observed seen{};
    // The software side runs and is recorded first; the hardware call in the next statement then
    // works on the same operands.
    const SoftExtended r = observe([&] { return soft(a, b); }, &seen);
    const std::string d = difference(hardware(a, b), r, seen);
    // An empty string must stay empty, since run_cases takes it as agreement; the operands are
    // added only to a real difference.
    return d.empty() ? d : show(a) + " , " + show(b) + d;
  };
}

// One operation on single operands from `operands`.
template <typename Operands, typename Hardware, typename Soft>
auto unary_case(Operands operands, Hardware hardware, Soft soft) {
  // Works like binary_case, except that the result type is deduced: it may be a SoftExtended or a
  // 64-bit integer, and difference picks the matching same and show.
  return [=](OperandGenerator& g) {
    const SoftExtended a = (g.*operands)();
    Observed seen{};
    const auto r = observe([&] { return soft(a); }, &seen);
    const std::string d = difference(hardware(a), r, seen);
    return d.empty() ? d : show(a) + d;
  };
}

TEST_F(SoftExtendedDifferential, Add) {
  run_cases(binary_case(&OperandGenerator::for_addition, x87::add,
                        [](SoftExtended a, SoftExtended b) { return a + b; }));
}

TEST_F(SoftExtendedDifferential, Subtract) {
  run_cases(binary_case(&OperandGenerator::for_addition, x87::subtract,
                        [](SoftExtended a, SoftExtended b) { return a - b; }));
}

TEST_F(SoftExtendedDifferential, Multiply) {
  run_cases(binary_case(&OperandGenerator::for_product, x87::multiply,
                        [](SoftExtended a, SoftExtended b) { return a * b; }));
}

TEST_F(SoftExtendedDifferential, Divide) {
  run_cases(binary_case(&OperandGenerator::for_quotient, x87::divide,
                        [](SoftExtended a, SoftExtended b) { return a / b; }));
}

TEST_F(SoftExtendedDifferential, SquareRoot) {
  run_cases(unary_case(&OperandGenerator::for_sqrt, x87::sqrt,
                       [](SoftExtended a) { return softfloat::extended_sqrt(a); }));
}

// The unit has no unsigned store: the reference rounds with frndint and reads the
// integral result, which is exact, from its bits. Like the integer store, and unlike
// frndint, the conversion raises no denormal exception.
x87::Result<std::uint64_t> x87_to_uint64(SoftExtended a) {
  constexpr std::uint64_t INDEFINITE = std::uint64_t{1} << 63;
  // Rounds first, so that the range checks below see the integral value and not the operand.
  x87::Result<SoftExtended> r = x87::round_to_integer(a);
  r.flags &= static_cast<ExceptionFlags>(~softfloat::FLAG_DENORMAL);
  const SoftExtended v = r.value;
  // Zero has to leave before the sign test and the shift. An operand of -0.25 rounded to nearest
  // becomes -0, which is a valid 0 with the inexact flag kept; further down, its sign would make
  // it invalid, and its exponent field of 0 would give a shift far beyond 63.
  if (v.biased_exponent() == 0 && v.significand() == 0) return {0, r.flags};
  const std::int32_t unbiased = v.biased_exponent() - softfloat::EXTENDED_EXPONENT_BIAS;
  // Catches negative values, NaNs and infinities, and values from 2^64 up.
  if (v.sign() || v.biased_exponent() == softfloat::EXTENDED_MAX_BIASED_EXPONENT || unbiased > 63) {
    return {INDEFINITE, softfloat::FLAG_INVALID};  // as the integer store: no inexact
  }
  // A nonzero integral value has an unbiased exponent from 0 to 63 here, so the shift stays within
  // 63 to 0 and drops only zero bits. For 5 the significand is 0xA000000000000000 and the exponent
  // 2; shifting right by 61 leaves binary 101.
  return {v.significand() >> (63 - unbiased), r.flags};
}

TEST_F(SoftExtendedDifferential, ToUint64) {
  run_cases(unary_case(&OperandGenerator::for_integer, x87_to_uint64,
                       [](SoftExtended a) { return softfloat::to_uint64(a); }));
}

TEST_F(SoftExtendedDifferential, StoreDouble) {
  run_cases(unary_case(&OperandGenerator::for_double, x87::store_double, [](SoftExtended a) {
    // Compared as bits, so that NaN payloads and the sign of zero count.
    return std::bit_cast<std::uint64_t>(softfloat::store_double(a));
  }));
}

TEST_F(SoftExtendedDifferential, FromDouble) {
  run_cases([](OperandGenerator& g) {
    // The operand is kept as raw bits, so that the x87 load reads the same 64 bits from memory and
    // a failure can print them exactly.
    const std::uint64_t bits = g.double_bits();
    Observed seen{};
    const SoftExtended r =
        observe([&] { return SoftExtended(std::bit_cast<double>(bits)); }, &seen);
    const std::string d = difference(x87::load_double(bits), r, seen);
    return d.empty() ? d : show(bits) + d;
  });
}

TEST_F(SoftExtendedDifferential, FromInt32) {
  run_cases([](OperandGenerator& g) {
    const std::int32_t i = g.int32();
    Observed seen{};
    const SoftExtended r = observe([&] { return SoftExtended(i); }, &seen);
    const std::string d = difference(x87::load_int32(i), r, seen);
    // Printed in decimal with its sign; show has no overload for a signed integer.
    return d.empty() ? d : std::to_string(i) + d;
  });
}

// Each operator against the instruction the compiler uses for it on long double.
template <typename Hardware, typename Soft>
std::string comparison_difference(SoftExtended a, SoftExtended b, Hardware hardware, Soft soft,
                                  bool (*holds)(Order)) {
  // The hardware gives one four-way order, and holds turns it into the truth value expected of
  // this operator. With a NaN the order is unordered, so the predicate for == gives false and the
  // one for != gives true.
  const x87::Result<Order> h = hardware(a, b);
  Observed seen{};
  const bool r = observe([&] { return soft(a, b); }, &seen);
  const std::string d = difference(x87::Result<bool>{holds(h.value), h.flags}, r, seen);
  return d.empty() ? d : show(a) + " , " + show(b) + d;
}

TEST_F(SoftExtendedDifferential, CompareQuiet) {
  run_cases([](OperandGenerator& g) {
    const auto [a, b] = g.for_comparison();
    // Both reports are joined, so the case passes only if both operators agree with the unit.
    return comparison_difference(
               a, b, x87::compare_quiet, [](SoftExtended x, SoftExtended y) { return x == y; },
               [](Order o) { return o == Order::equal; }) +
           comparison_difference(
               a, b, x87::compare_quiet, [](SoftExtended x, SoftExtended y) { return x != y; },
               [](Order o) { return o != Order::equal; });
  });
}

TEST_F(SoftExtendedDifferential, CompareSignaling) {
  run_cases([](OperandGenerator& g) {
    const auto [a, b] = g.for_comparison();
    // An unordered pair satisfies none of the four predicates, so with a NaN each operator must
    // return false.
    return comparison_difference(
               a, b, x87::compare_signaling, [](SoftExtended x, SoftExtended y) { return x < y; },
               [](Order o) { return o == Order::less; }) +
           comparison_difference(
               a, b, x87::compare_signaling, [](SoftExtended x, SoftExtended y) { return x <= y; },
               [](Order o) { return o == Order::less || o == Order::equal; }) +
           comparison_difference(
               a, b, x87::compare_signaling, [](SoftExtended x, SoftExtended y) { return x > y; },
               [](Order o) { return o == Order::greater; }) +
           comparison_difference(
               a, b, x87::compare_signaling, [](SoftExtended x, SoftExtended y) { return x >= y; },
               [](Order o) { return o == Order::greater || o == Order::equal; });
  });
}

// The area from the three differences, in the soft and the x87 arithmetic.
testing::AssertionResult same_area(std::int32_t d1, std::int32_t d2, std::int32_t d3) {
  // Both evaluations start from the same integer sums, so a mismatch can only arise in the
  // floating arithmetic. The areas are compared as bits, which lets identical NaNs match.
  const program::SumsOfSquares sums = program::sums_of_squares({0, d1, 0, d2, 0, d3});
  const auto soft = std::bit_cast<std::uint64_t>(program::heron_area_of_sums<SoftExtended>(sums));
  const auto x87 = std::bit_cast<std::uint64_t>(program::heron_area_of_sums<long double>(sums));
  if (soft == x87) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "differences " << d1 << ", " << d2 << ", " << d3 << ": soft " << soft << " x87 " << x87;
}

TEST(SoftExtendedHeronDifferential, MatchesX87Arithmetic) {
  // Masked on both sides: a negative product gives a NaN.
  const softfloat::Traps saved = softfloat::traps();
  softfloat::set_traps({0, nullptr});
  // A fixed seed, independent of the environment variables that steer the other tests.
  std::mt19937_64 random(0x7121A);
  std::uniform_int_distribution<std::int32_t> small(-50, 50);
  // 46340 is the largest integer whose square fits in an int32: 46340^2 = 2147395600, while
  // 46341^2 = 2147488281 exceeds 2147483647. The next distribution goes past that bound.
  std::uniform_int_distribution<std::int32_t> large(-46340, 46340);
  std::uniform_int_distribution<std::int32_t> wrapping(std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max());
  for (int i = 0; i < 30000; ++i) {
    ASSERT_TRUE(same_area(small(random), small(random), small(random)));
    ASSERT_TRUE(same_area(large(random), large(random), large(random)));
    ASSERT_TRUE(same_area(wrapping(random), wrapping(random), wrapping(random)));
  }
  softfloat::set_traps(saved);
}

}  // namespace
