/*
 * Builds random operands by joining a sign, an exponent and a significand whose shapes are
 * weighted toward hard cases. The for_ methods mix unrestricted operands from any() with ones
 * built for their operation. For pairs, the second operand is often derived from the first, so
 * that the result and not just the input lands on a tie or a range edge. All draws come from the
 * one generator random_, so a seed repeats its operands only while the number and order of draws
 * stay the same.
 */
#include "tests/softfloat/operand_generator.h"

#include <algorithm>
#include <limits>

#include "softfloat/wide_integer.h"

namespace x87 {

namespace {

using softfloat::DOUBLE_EXPONENT_MASK;
using softfloat::DOUBLE_FRACTION_BITS;
using softfloat::DOUBLE_SIGN_BIT;
using softfloat::EXTENDED_EXPONENT_BIAS;
using softfloat::EXTENDED_INTEGER_BIT;
using softfloat::EXTENDED_MAX_BIASED_EXPONENT;
using softfloat::EXTENDED_QUIET_BIT;

// One below the exponent of infinities and NaNs, so the largest that a finite operand can have.
constexpr std::int32_t MAX_NORMAL_EXPONENT = EXTENDED_MAX_BIASED_EXPONENT - 1;

std::uint64_t low_mask(std::uint32_t k) {  // k in 0..64
  // Shifting a 64-bit value by 64 is undefined, so a full mask needs its own branch.
  return k >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << k) - 1;
}

// Bits that make `significand` an exact tie when its low k bits are dropped.
std::uint64_t with_tie(std::uint64_t significand, std::uint32_t k) {
  if (k == 0) return significand;
  // Clears the low k bits and sets the highest of them: with k = 4, low bits 1011 become 1000,
  // exactly half of the 16 that the next bit is worth.
  return (significand & ~low_mask(k)) | (std::uint64_t{1} << (k - 1));
}

// Few payloads, so that two NaN operands often carry the same significand.
constexpr std::uint64_t NAN_PAYLOADS[] = {0, 1, 0x1234, std::uint64_t{1} << 61};

}  // namespace

// Needs low <= high, since below divides by the width. For -70 to 70 it draws from 141 values and
// adds -70.
std::int32_t OperandGenerator::between(std::int32_t low, std::int32_t high) {
  return low + static_cast<std::int32_t>(below(static_cast<std::uint32_t>(high - low + 1)));
}

std::uint64_t OperandGenerator::fraction_pattern() {
  const std::uint64_t r = bits();
  // From 1 to 63, so at least one bit is dropped and one kept.
  const std::uint32_t k = 1 + below(63);
  switch (below(8)) {
    case 0: return r & ~low_mask(k);  // trailing zeros
    case 1: return with_tie(r, k);
    case 2: return r | low_mask(k);                                       // trailing ones
    // Keeps the top min(k, 40) bits: k = 10 clears the low 54.
    case 3: return r & ~(low_mask(64 - std::min<std::uint32_t>(k, 40)));  // a short significand
    case 4: return with_tie(r, k) + (chance(50) ? 1 : -1);                // just off a tie
    case 5: return chance(50) ? 0 : ~std::uint64_t{0};
    default: return r;
  }
}

// Each of the four cases is equally likely. The target may leave the normal range on purpose:
// above MAX_NORMAL_EXPONENT it asks for overflow, below 1 for a denormal result.
std::int32_t OperandGenerator::result_exponent() {
  std::int32_t target = EXTENDED_EXPONENT_BIAS + between(-70, 70);
  switch (below(4)) {
    case 0: target = MAX_NORMAL_EXPONENT + between(-3, 3); break;
    case 1: target = between(-2, 3); break;
    case 2: target = between(-70, 0); break;
    default: break;
  }
  return target;
}

std::uint16_t OperandGenerator::normal_exponent() {
  std::int32_t e = 0;
  switch (below(10)) {
    case 0:
    case 1: e = between(1, MAX_NORMAL_EXPONENT); break;
    case 2: e = between(MAX_NORMAL_EXPONENT - 70, MAX_NORMAL_EXPONENT); break;
    case 3: e = between(1, 70); break;
    case 4:
      // Near the ends of the double's range, whose smallest denormal is 2^-1074 and whose largest
      // exponent is 1023.
      e = EXTENDED_EXPONENT_BIAS + (chance(50) ? between(-1100, -1000) : between(1000, 1030));
      break;
    default: e = EXTENDED_EXPONENT_BIAS + between(-70, 70); break;
  }
  return static_cast<std::uint16_t>(e);
}

SoftExtended OperandGenerator::normal(std::int32_t biased_exponent) {
  // Callers pass sums that can leave the normal range; clamping keeps the operand from turning
  // into a denormal, an infinity or a NaN.
  const std::int32_t e = std::clamp(biased_exponent, 1, MAX_NORMAL_EXPONENT);
  return SoftExtended::from_bits(chance(50), static_cast<std::uint16_t>(e), normal_significand());
}

SoftExtended OperandGenerator::with_exponent(SoftExtended x, std::int32_t wanted) {
  const std::int32_t e = std::clamp(wanted, 1, MAX_NORMAL_EXPONENT);
  return SoftExtended::from_bits(x.sign(), static_cast<std::uint16_t>(e),
                                 x.significand() | EXTENDED_INTEGER_BIT);
}

SoftExtended OperandGenerator::sign_flipped_at_random(SoftExtended x) {
  return chance(50) ? -x : x;
}

SoftExtended OperandGenerator::nan() {
  if (chance(10)) return softfloat::INDEFINITE;
  const bool quiet = chance(50);
  std::uint64_t payload = chance(50) ? NAN_PAYLOADS[below(4)] : bits();
  payload &= EXTENDED_QUIET_BIT - 1;
  // A signaling NaN without payload would be the encoding of infinity.
  if (!quiet && payload == 0) payload = 1;
  return SoftExtended::from_bits(chance(50), EXTENDED_MAX_BIASED_EXPONENT,
                                 EXTENDED_INTEGER_BIT | (quiet ? EXTENDED_QUIET_BIT : 0) | payload);
}

SoftExtended OperandGenerator::special() {
  const bool negative = chance(50);
  switch (below(10)) {
    case 0:
    case 1:
    case 2: return SoftExtended::from_bits(negative, 0, 0);
    case 3:
    case 4:
      return SoftExtended::from_bits(negative, EXTENDED_MAX_BIASED_EXPONENT, EXTENDED_INTEGER_BIT);
    case 5:  // unnormal or pseudo-zero
      return SoftExtended::from_bits(negative, normal_exponent(),
                                     chance(20) ? 0 : bits() & ~EXTENDED_INTEGER_BIT);
    case 6:  // pseudo-infinity or pseudo-NaN
      return SoftExtended::from_bits(negative, EXTENDED_MAX_BIASED_EXPONENT,
                                     chance(30) ? 0 : bits() & ~EXTENDED_INTEGER_BIT);
    default: return nan();
  }
}

SoftExtended OperandGenerator::any() {
  const std::uint32_t pick = below(100);
  if (pick < 45) return normal(normal_exponent());
  if (pick < 57) {  // denormal
    // The shift of at least 1 clears the integer bit, as a denormal needs; a result of 0 becomes 1
    // so that it is no zero.
    const std::uint64_t s = fraction_pattern() >> (1 + below(63));
    return SoftExtended::from_bits(chance(50), 0, s == 0 ? 1 : s);
  }
  // Exponent 0 with the integer bit set: a pseudo-denormal.
  if (pick < 60) return SoftExtended::from_bits(chance(50), 0, normal_significand());
  if (pick < 90) return special();
  return SoftExtended::from_bits(chance(50), static_cast<std::uint16_t>(bits()), bits());
}

OperandPair OperandGenerator::for_addition() {
  const std::uint32_t pick = below(100);
  if (pick < 35) return {any(), any()};
  const SoftExtended a = chance(85) ? normal(normal_exponent()) : any();
  const std::int32_t ea = a.biased_exponent();
  if (pick < 80) return {a, normal(ea + between(-70, 70))};
  if (pick < 90) {  // cancellation: nearly the same magnitude, opposite sign
    // Flips bits only below a random position. If that is 10, the upper 54 bits agree and cancel
    // when the exponents match.
    const std::uint64_t s = a.significand() ^ (bits() & low_mask(below(65)));
    return {a, SoftExtended::from_bits(!a.sign(), static_cast<std::uint16_t>(ea + between(-1, 1)),
                                       s | EXTENDED_INTEGER_BIT)};
  }
  // about half a unit in the last place of a
  const SoftExtended half = SoftExtended::from_bits(
      chance(50), 0, chance(50) ? EXTENDED_INTEGER_BIT : normal_significand());
  // The last bit of a weighs 2^-63 of its leading bit, so an exponent 64 lower is half of it, and
  // a bare integer bit there makes an exact tie. The exponent 0 in half is a placeholder replaced
  // here.
  return {a, with_exponent(half, ea - 64 + between(-1, 1))};
}

OperandPair OperandGenerator::for_product() {
  const std::uint32_t pick = below(100);
  if (pick < 35) return {any(), any()};
  SoftExtended a = normal(normal_exponent());
  SoftExtended b = normal(normal_exponent());
  if (pick >= 80) {  // the significands multiply to just below or just above 2^127
    const softfloat::Uint128 below_2_127{(std::uint64_t{1} << 63) - 1, ~std::uint64_t{0}};
    // The integer bit of a is set, so the divisor exceeds the dividend's high half and the
    // quotient fits in 64 bits. For a significand of 2^63 it is 2^64 - 1.
    const std::uint64_t near = softfloat::divide_128_by_64(below_2_127, a.significand()).quotient;
    const std::uint64_t s = near + static_cast<unsigned>(between(0, 3)) - 1;
    b = SoftExtended::from_bits(b.sign(), b.biased_exponent(), s | EXTENDED_INTEGER_BIT);
  }
  const std::int32_t target = result_exponent();
  // Solves ea + eb - bias = target for eb. With ea = 100, target 1 and bias 16383, eb is 16284. An
  // eb outside the normal range is clamped, and the target is then missed.
  return {a, with_exponent(b, target - a.biased_exponent() + EXTENDED_EXPONENT_BIAS)};
}

OperandPair OperandGenerator::for_quotient() {
  const std::uint32_t pick = below(100);
  if (pick < 35) return {any(), any()};
  const SoftExtended a = chance(85) ? normal(normal_exponent()) : any();
  SoftExtended b = normal(normal_exponent());
  if (pick >= 75 && pick < 90) {  // a quotient close to 1 in the last bits
    const std::uint64_t s = a.significand() + static_cast<std::uint64_t>(between(-3, 3));
    b = SoftExtended::from_bits(b.sign(), 1, s | EXTENDED_INTEGER_BIT);
  } else if (pick >= 90) {  // a power of two: the quotient is exact unless it is denormal
    b = SoftExtended::from_bits(b.sign(), 1, EXTENDED_INTEGER_BIT);
  }
  const std::int32_t target = result_exponent();
  // A denormal is scaled as if its exponent were 1, so the field's 0 would put the quotient off by
  // one.
  const std::int32_t ea = a.biased_exponent() == 0 ? 1 : a.biased_exponent();
  return {a, with_exponent(b, ea - target + EXTENDED_EXPONENT_BIAS)};
}

OperandPair OperandGenerator::for_comparison() {
  const std::uint32_t pick = below(100);
  if (pick < 30) return {any(), any()};
  const SoftExtended a = any();
  if (pick < 45) return {a, a};
  if (pick < 50) {  // the same value in another encoding: zeros, pseudo-denormals
    if (a.biased_exponent() == 0 && (a.significand() & EXTENDED_INTEGER_BIT) != 0) {
      return {a, SoftExtended::from_bits(a.sign(), 1, a.significand())};
    }
    // The two are equal only if a is a zero; any other a is compared with a zero of the opposite
    // sign.
    return {a, SoftExtended::from_bits(!a.sign(), 0, 0)};
  }
  if (pick < 80) {  // a neighbour: one bit of the significand or the exponent changed
    // Stops at bit 62, so the integer bit and with it the kind of encoding stay as they are.
    const std::uint64_t s = a.significand() ^ (std::uint64_t{1} << below(63));
    const auto e = static_cast<std::uint16_t>(a.biased_exponent() + between(-1, 1));
    return {a, chance(50) ? SoftExtended::from_bits(a.sign(), a.biased_exponent(), s)
                          : SoftExtended::from_bits(a.sign(), e, a.significand())};
  }
  const SoftExtended b = normal(a.biased_exponent());
  return {a, sign_flipped_at_random(b)};
}

SoftExtended OperandGenerator::for_sqrt() {
  const std::uint32_t pick = below(100);
  if (pick < 40) return any();
  if (pick < 80) {  // an exact square of a short integer, or its neighbour
    // At most 32 bits remain, so the square fits in 64. The low bit keeps the root from being 0,
    // for which __builtin_clzll is undefined.
    const std::uint64_t root = (bits() >> (32 + below(32))) | 1;
    std::uint64_t square = root * root;
    const int shift = __builtin_clzll(square);
    square <<= shift;
    // square * 2^(e - bias - 63 - shift) with an even power of two
    std::int32_t e = normal_exponent();
    // Only an even power of two leaves the root exact. Root 3 gives 9 and shift 60; with e = 16383
    // the sum is -123, so e becomes 16384, the value 2.25 and its root 1.5. At the top of the
    // range e steps down instead, to stay finite.
    if (((e - EXTENDED_EXPONENT_BIAS - 63 - shift) & 1) != 0) e += e < MAX_NORMAL_EXPONENT ? 1 : -1;
    if (pick >= 65) square += static_cast<std::uint64_t>(between(-2, 2));
    return SoftExtended::from_bits(false, static_cast<std::uint16_t>(e),
                                   square | EXTENDED_INTEGER_BIT);
  }
  const SoftExtended x = normal(normal_exponent());
  return SoftExtended::from_bits(false, x.biased_exponent(), x.significand());
}

SoftExtended OperandGenerator::for_double() {
  if (chance(30)) return any();
  std::int32_t unbiased = between(-1022, 1023);
  switch (below(3)) {
    case 0: unbiased = between(-1080, -1018); break;
    case 1: unbiased = between(1018, 1025); break;
    default: break;
  }
  std::uint64_t s = normal_significand();
  if (chance(40)) {  // a tie at the double's rounding point, denormal ones included
    // A double keeps 53 of the 64 bits, so 11 drop, and one more for each step below -1022: at
    // -1030, k is 19.
    const std::int32_t k = 11 + std::max(0, -1022 - unbiased);
    s = with_tie(s, static_cast<std::uint32_t>(std::min(k, 63))) | EXTENDED_INTEGER_BIT;
  }
  return SoftExtended::from_bits(chance(50),
                                 static_cast<std::uint16_t>(EXTENDED_EXPONENT_BIAS + unbiased), s);
}

SoftExtended OperandGenerator::for_integer() {
  if (chance(40)) return any();
  const std::int32_t unbiased = between(-3, 66);
  std::uint64_t s = normal_significand();
  // The number of significand bits below the binary point. With unbiased = 1 it is 62, and the tie
  // is 2.5 or 3.5; from 63 upward there is no fraction and no tie to make.
  const std::int32_t fraction_bits = 63 - unbiased;
  if (chance(40) && fraction_bits >= 1) {  // a tie at the binary point: n + 1/2
    s = with_tie(s, static_cast<std::uint32_t>(std::min(fraction_bits, 64))) | EXTENDED_INTEGER_BIT;
  }
  return SoftExtended::from_bits(chance(50),
                                 static_cast<std::uint16_t>(EXTENDED_EXPONENT_BIAS + unbiased), s);
}

std::uint64_t OperandGenerator::double_bits() {
  const std::uint64_t sign = chance(50) ? DOUBLE_SIGN_BIT : 0;
  const std::uint64_t fraction = bits() & low_mask(DOUBLE_FRACTION_BITS);
  switch (below(10)) {
    case 0:
    case 1: return bits();
    case 2:
    case 3:  // denormal
      return sign | (fraction >> below(DOUBLE_FRACTION_BITS));
    case 4: return sign;
    case 5: return sign | DOUBLE_EXPONENT_MASK;
    case 6:  // NaN, quiet or signaling
      // A zero fraction would make this an infinity.
      return sign | DOUBLE_EXPONENT_MASK | (fraction == 0 ? 1 : fraction);
    default:  // normal
      return sign | (static_cast<std::uint64_t>(between(1, 2046)) << DOUBLE_FRACTION_BITS) |
             fraction;
  }
}

std::int32_t OperandGenerator::int32() {
  constexpr std::int32_t EDGES[] = {0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max()};
  if (chance(20)) return EDGES[below(5)];
  // Shifting as unsigned spreads the values over all bit lengths; only a shift of 0 can leave a
  // negative one.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits()) >> below(32));
}

}  // namespace x87
