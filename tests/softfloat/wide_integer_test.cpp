// The 128-bit primitives of the software arithmetic at their edges: carries and borrows
// across the halves, full-width products, shifts by 0, 63, 64 and 127, and the division
// and square root at the bounds of their domains. Expected values are exact, worked out
// apart from this code.
#include "softfloat/wide_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>

namespace {

using softfloat::Uint128;

// Each primitive as a function of two wide operands, so that one table holds them all: a
// 64-bit operand, a count or a truth value is the low half of its wide form; a quotient
// and its remainder are the high and low halves of the result.
using Primitive = Uint128 (*)(Uint128, Uint128);

// Only the low halves enter the product; the high halves of both operands are ignored.
constexpr Primitive PRODUCT = [](Uint128 a, Uint128 b) {
  return softfloat::multiply_64x64(a.low, b.low);
};
constexpr Primitive SUM = [](Uint128 a, Uint128 b) { return softfloat::add(a, b); };
constexpr Primitive DIFFERENCE = [](Uint128 a, Uint128 b) { return softfloat::subtract(a, b); };
constexpr Primitive LESS = [](Uint128 a, Uint128 b) { return Uint128{0, a < b ? 1U : 0U}; };
// The count comes from the low half of the second operand. The rows for LEFT and RIGHT use counts
// from 0 to 127.
constexpr Primitive LEFT = [](Uint128 x, Uint128 n) {
  return softfloat::shift_left(x, static_cast<int>(n.low));
};
constexpr Primitive RIGHT = [](Uint128 x, Uint128 n) {
  return softfloat::shift_right(x, static_cast<int>(n.low));
};
// A right shift that ORs a 1 into the lowest bit if any 1 was shifted out, so later rounding can
// still tell an exact value from an inexact one. Unlike the plain shifts, it is also tested with a
// count beyond the width, 200.
constexpr Primitive JAM = [](Uint128 x, Uint128 n) {
  return softfloat::shift_right_jam(x, static_cast<int>(n.low));
};
// Keeps the n lowest bits, with n from 0 to 128: both ends, nothing and everything, have a row.
constexpr Primitive LOW_BITS = [](Uint128 x, Uint128 n) {
  return softfloat::low_bits(x, static_cast<int>(n.low));
};
// The second operand is unused, and its rows pass {}. Zero counts as 128 leading zeros.
constexpr Primitive LEADING_ZEROS = [](Uint128 x, Uint128) {
  return Uint128{0, static_cast<std::uint64_t>(softfloat::leading_zeros(x))};
};
// The quotient must fit in 64 bits, which holds as long as the numerator's high half is below the
// divisor; new rows have to respect that.
constexpr Primitive QUOTIENT = [](Uint128 n, Uint128 d) {
  const softfloat::WideQuotient q = softfloat::divide_128_by_64(n, d.low);
  return Uint128{q.quotient, q.remainder};
};
// Root and rest are separate primitives because together they can exceed 128 bits: the rest x -
// root^2 can be as large as twice the root, which takes 65 bits.
constexpr Primitive ROOT = [](Uint128 x, Uint128) {
  return Uint128{0, softfloat::integer_sqrt(x).root};
};
constexpr Primitive ROOT_REST = [](Uint128 x, Uint128) { return softfloat::integer_sqrt(x).rest; };

constexpr std::uint64_t MAX = ~std::uint64_t{0};
// 2^63, the top bit of a half. In the high half TOP stands for 2^127, and TOP >> 1 for 2^126.
constexpr std::uint64_t TOP = std::uint64_t{1} << 63;
// The halves differ and their digits run in opposite directions, so swapped halves or a wrong
// count change the result. The lowest bit is set, so a left shift by 127 leaves the top bit and
// not zero.
constexpr Uint128 PATTERN{0x0123456789ABCDEF, 0xFEDCBA9876543211};

// The expected value uses the same packing as the primitive's result, so for QUOTIENT it is
// {quotient, remainder}.
struct WideCase {
  const char* what;
  Primitive primitive;
  Uint128 a;
  Uint128 b;
  Uint128 expected;
};

// The expected values can be checked by hand. (2^63+1)^2 = 2^126 + 2^64 + 1, hence a high half of
// 2^62 + 1 and a low half of 1. The radicand {MAX - 1, 0} is 2^128 - 2^65, one less than MAX^2, so
// its root is MAX - 1 and its rest 2 * (MAX - 1) = 2^65 - 4, written {1, MAX - 3}.
constexpr WideCase WIDE_CASES[] = {
    {"(2^64-1)^2, every column carries", PRODUCT, {0, MAX}, {0, MAX}, {MAX - 1, 1}},
    {"(2^63+1)^2", PRODUCT, {0, TOP | 1}, {0, TOP | 1}, {0x4000000000000001, 1}},
    {"mixed halves",
     PRODUCT,
     {0, 0xFFFFFFFF00000001},
     {0, 0x00000001FFFFFFFF},
     {0x00000001FFFFFFFD, 0x00000002FFFFFFFF}},
    {"2^63 * 2 crosses into the high half", PRODUCT, {0, TOP}, {0, 2}, {1, 0}},
    {"product with zero", PRODUCT, {0, MAX}, {0, 0}, {0, 0}},

    {"carry into the high half", SUM, {0, MAX}, {0, 1}, {1, 0}},
    {"carry into the top bit", SUM, {TOP - 1, MAX}, {0, 1}, {TOP, 0}},
    {"no carry", SUM, {1, 2}, {3, MAX - 2}, {4, MAX}},
    {"borrow from the high half", DIFFERENCE, {1, 0}, {0, 1}, {0, MAX}},
    {"borrow down the whole width", DIFFERENCE, {TOP, 0}, {0, 1}, {TOP - 1, MAX}},
    {"difference of equals", DIFFERENCE, {MAX, MAX}, {MAX, MAX}, {0, 0}},

    {"the high half outranks any low half", LESS, {0, MAX}, {1, 0}, {0, 1}},
    {"and not the other way", LESS, {1, 0}, {0, MAX}, {0, 0}},
    {"equal is not less", LESS, PATTERN, PATTERN, {0, 0}},
    {"low halves decide under equal highs", LESS, {1, 1}, {1, 2}, {0, 1}},

    {"left by 0", LEFT, PATTERN, {0, 0}, PATTERN},
    {"left by 63", LEFT, PATTERN, {0, 63}, {0xFF6E5D4C3B2A1908, TOP}},
    {"left by 64", LEFT, PATTERN, {0, 64}, {0xFEDCBA9876543211, 0}},
    {"left by 127", LEFT, PATTERN, {0, 127}, {TOP, 0}},
    {"right by 0", RIGHT, PATTERN, {0, 0}, PATTERN},
    {"right by 63", RIGHT, PATTERN, {0, 63}, {0, 0x02468ACF13579BDF}},
    {"right by 64", RIGHT, PATTERN, {0, 64}, {0, 0x0123456789ABCDEF}},
    {"right by 127", RIGHT, {TOP, 0}, {0, 127}, {0, 1}},

    {"jam by 0 keeps every bit", JAM, PATTERN, {0, 0}, PATTERN},
    {"jam of a lost bit sets the sticky bit",
     JAM,
     {0x0123456789ABCDEE, 1},
     {0, 64},
     {0, 0x0123456789ABCDEF}},
    {"jam with nothing lost", JAM, {2, 0}, {0, 64}, {0, 2}},
    {"jam by 127 keeps only the sticky bit", JAM, {TOP >> 1, 0}, {0, 127}, {0, 1}},
    {"jam far past the width", JAM, {0, 1}, {0, 200}, {0, 1}},
    {"jam of zero", JAM, {0, 0}, {0, 200}, {0, 0}},

    {"no low bits", LOW_BITS, PATTERN, {0, 0}, {0, 0}},
    {"low 64 bits", LOW_BITS, PATTERN, {0, 64}, {0, PATTERN.low}},
    {"low 127 bits", LOW_BITS, {MAX, MAX}, {0, 127}, {TOP - 1, MAX}},
    {"all 128 bits", LOW_BITS, PATTERN, {0, 128}, PATTERN},

    {"leading zeros of zero", LEADING_ZEROS, {0, 0}, {}, {0, 128}},
    {"leading zeros of one", LEADING_ZEROS, {0, 1}, {}, {0, 127}},
    {"leading zeros of 2^64", LEADING_ZEROS, {1, 0}, {}, {0, 63}},
    {"leading zeros of 2^127", LEADING_ZEROS, {TOP, 0}, {}, {0, 0}},

    // Divisors of at least 2^63 under numerators whose high half is below the divisor.
    {"smallest divisor, largest quotient", QUOTIENT, {TOP - 1, MAX}, {0, TOP}, {MAX, TOP - 1}},
    {"largest quotient and remainder", QUOTIENT, {MAX - 1, MAX}, {0, MAX}, {MAX, MAX - 1}},
    {"zero numerator", QUOTIENT, {0, 0}, {0, TOP}, {0, 0}},
    {"trial digit held below the base",
     QUOTIENT,
     {0xC8DBAC252265B1F3, 0xA6CECC1B78E51061},
     {0, 0xC8DBAC252265B1F5},
     {MAX - 1, 0x38862465BDB0744B}},
    {"trial digit two too large",
     QUOTIENT,
     {0x9439C746D8DDD2EF, 0x3EEFE7344D84E990},
     {0, 0x97E97BC9FFFFFFFF},
     {0xF9C9AE80E276D2B4, 0x7DE6D7AD2FFBBC44}},

    // Radicands from 2^126 up.
    {"root of 2^126", ROOT, {TOP >> 1, 0}, {}, {0, TOP}},
    {"rest of 2^126", ROOT_REST, {TOP >> 1, 0}, {}, {0, 0}},
    {"root of (2^63+1)^2", ROOT, {0x4000000000000001, 1}, {}, {0, TOP | 1}},
    {"rest of (2^63+1)^2", ROOT_REST, {0x4000000000000001, 1}, {}, {0, 0}},
    {"root of 2^128-1", ROOT, {MAX, MAX}, {}, {0, MAX}},
    {"rest of 2^128-1, beyond 64 bits", ROOT_REST, {MAX, MAX}, {}, {1, MAX - 1}},
    {"root below a square", ROOT, {MAX - 1, 0}, {}, {0, MAX - 1}},
    {"rest below a square is twice the root", ROOT_REST, {MAX - 1, 0}, {}, {1, MAX - 3}},
};

TEST(WideInteger, MatchesExactResultsAtTheEdges) {
  for (const WideCase& c : WIDE_CASES) {
    // Names the row in a failure, since all rows share the one check below.
    SCOPED_TRACE(c.what);
    const Uint128 r = c.primitive(c.a, c.b);
    // EXPECT lets the remaining rows run after a failure. The halves print in hex without leading
    // zeros, so {1, 2} appears as 0x1:2.
    EXPECT_EQ(r, c.expected) << std::hex << "got 0x" << r.high << ":" << r.low << " expected 0x"
                             << c.expected.high << ":" << c.expected.low;
  }
}

}  // namespace
