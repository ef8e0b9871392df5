#!/usr/bin/env python3
"""Writes tests/textio/generated_format_cases.h: values with the text that format_real must give.

The texts come from a model that shares no code with the C++ formatter: every value is an
exact rational, and each multiplication or division of the decimal scaling is rounded to
the 80-bit extended format (64-bit significand, 15-bit exponent with denormals, nearest
with ties to even) by exact arithmetic, as is the rounding to an integer of the 18-digit
conversion. The model also builds its own powers of ten, by rounding exact rationals,
rather than reading the table header. The cases are drawn from a fixed seed, so running

    python3 tools/generate_format_cases.py > tests/textio/generated_format_cases.h

from the repository's top folder gives the same file again.
"""

import random
import struct
from fractions import Fraction

SEED = 20240611
BIAS = 16383
SIGNIFICAND_BITS = 64
MIN_NORMAL_EXPONENT = 1 - BIAS  # -16382
MAX_BIASED = 0x7FFF
INFINITY = "inf"  # the only non-finite value the scaling can produce


# --- Exact extended arithmetic --------------------------------------------------------

def floor_log2(a):
    """The e with 2^e <= a < 2^(e+1), for a rational a > 0."""
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    return e


def round_half_even(a):
    """The integer nearest to the rational a >= 0, ties to even."""
    whole = a.numerator // a.denominator
    rest = a - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return whole


def round_extended(a):
    """The extended value nearest the rational a >= 0, or INFINITY past the largest."""
    if a == 0:
        return a
    quantum = Fraction(2) ** (max(floor_log2(a), MIN_NORMAL_EXPONENT) - SIGNIFICAND_BITS + 1)
    result = round_half_even(a / quantum) * quantum
    if result >= Fraction(2) ** (MAX_BIASED - BIAS):
        return INFINITY
    return result


def biased_exponent(a):
    return 0 if a < Fraction(2) ** MIN_NORMAL_EXPONENT else floor_log2(a) + BIAS


def fields_of(a):
    """Biased exponent and significand of the extended value a >= 0, which must be exact."""
    if a == 0:
        return 0, 0
    exponent = biased_exponent(a)
    quantum_exponent = (exponent if exponent else 1) - BIAS - SIGNIFICAND_BITS + 1
    significand = a / Fraction(2) ** quantum_exponent
    assert significand.denominator == 1
    return exponent, significand.numerator


def value_of(exponent, significand):
    quantum_exponent = (exponent if exponent else 1) - BIAS - SIGNIFICAND_BITS + 1
    return significand * Fraction(2) ** quantum_exponent


# --- The conversion, step by step -----------------------------------------------------

# In the order of the formatter's table, after its leading +infinity.
POWER_EXPONENTS = list(range(32)) + [32 * b for b in range(1, 16)] + [512 * c for c in range(1, 10)]
POWERS = {p: round_extended(Fraction(10) ** p) for p in POWER_EXPONENTS}


def scale(v, n):
    if n == 0:
        return v
    if n >= 5120:
        return INFINITY
    if n <= -5120:
        return Fraction(0)
    m = abs(n)
    factors = [m % 32]
    if m >= 32 and m // 32 % 16:
        factors.append(32 * (m // 32 % 16))
    if m >= 512:
        factors.append(512 * (m // 512))
    for p in factors:
        v = round_extended(v * POWERS[p] if n > 0 else v / POWERS[p])
    return v


def normalize(v):
    e = 0
    while v != 0:
        binary_exponent = biased_exponent(v) - BIAS
        k = (binary_exponent * 19728) >> 16
        if k == 0:
            break
        e += k
        v = scale(v, -k)
    return v, e


def digits(s, n):
    t = round_half_even(round_extended(s * 10**17))
    d = ["0"] + list(f"{t % 10**18:018d}")
    if t >= 10**18:
        d[0] = "1"
    d += ["0"] * max(0, n - 18)
    if n < 18 and d[n + 1] >= "5":
        i = n
        while d[i] == "9":
            d[i] = "0"
            i -= 1
        d[i] = str(int(d[i]) + 1)
    return d[: n + 1]


def pad(body, width):
    return " " * max(0, min(width, 255) - len(body)) + body


def exponent_form(s, e, negative, width):
    k = min(max(min(width, 255) - 8, 2), 18)
    d = digits(s, k)
    mantissa, exponent = (d[0:k], e + 1) if d[0] == "1" else (d[1 : k + 1], e)
    body = ("-" if negative else " ") + mantissa[0] + "." + "".join(mantissa[1:])
    body += "E" + ("+" if exponent >= 0 else "-") + f"{abs(exponent):04d}"
    return pad(body, width)


def format_real(sign, exponent, significand, width, decimals):
    if exponent == MAX_BIASED:
        if significand == 1 << 63:
            return pad("-Inf" if sign else "+Inf", width)
        return pad("Nan", width)
    v = value_of(exponent, significand)
    if decimals < 0:
        return exponent_form(*normalize(v), sign, width)
    d = min(decimals, 216)
    s, e = (v, 0) if v < 10 else normalize(v)
    if e > 35:
        return exponent_form(s, e, sign, width)
    shown = digits(s, e + 1 + d)
    if shown[0] == "0":
        shown = shown[1:]
    whole, fraction = shown[: len(shown) - d], shown[len(shown) - d :]
    body = ("-" if sign else "") + "".join(whole) + ("." + "".join(fraction) if d else "")
    return pad(body, width)


# --- The sample -----------------------------------------------------------------------

def double_fields(x):
    """Sign, biased exponent and significand of the finite double x widened to extended."""
    sign = struct.unpack("<Q", struct.pack("<d", x))[0] >> 63
    return (sign,) + fields_of(abs(Fraction(x)))


def step_double(x, steps):
    """The double `steps` representable values above x >= 0 (below for steps < 0)."""
    bits = struct.unpack("<Q", struct.pack("<d", x))[0]
    return struct.unpack("<d", struct.pack("<Q", bits + steps))[0]


def random_double_bits(rng):
    """Any finite double, by its bits: every binade, denormals and both zeros included."""
    while True:
        x = struct.unpack("<d", struct.pack("<Q", rng.getrandbits(64)))[0]
        if x == x and abs(x) != float("inf"):
            return x


def log_uniform(rng, low_exponent, high_exponent):
    return rng.choice((-1.0, 1.0)) * 10.0 ** rng.uniform(low_exponent, high_exponent)


def near_ties(rng, count, places):
    """Doubles nearest a 5 just past `places` decimals, or one step either side of it."""
    values = []
    for _ in range(count):
        tie = (rng.randrange(10 ** rng.randint(1, 7)) * 10 + 5) / 10 ** (places + 1)
        values.append(step_double(tie, rng.choice((-1, 0, 1))))
    return values


def near_powers_of_ten(low, high):
    """The doubles nearest 10^p and two steps either side: carries into a new digit."""
    return [step_double(10.0**p, step) for p in range(low, high + 1) for step in range(-2, 3)]


def random_extended(rng):
    """Any finite extended value with a canonical significand, denormals included."""
    exponent = rng.randrange(0, MAX_BIASED)
    significand = rng.getrandbits(63) | (0 if exponent == 0 else 1 << 63)
    return rng.getrandbits(1), exponent, significand


def sample():
    rng = random.Random(SEED)
    cases = []

    def add_double(x, width, decimals):
        cases.append(double_fields(x) + (width, decimals))

    # The program's own field: width 8 and 2 decimals.
    for _ in range(2500):
        add_double(log_uniform(rng, -4, 40), 8, 2)
    for x in near_ties(rng, 1500, 2):
        add_double(x, 8, 2)
    for x in near_powers_of_ten(-3, 40):
        add_double(x, 8, 2)
        add_double(-x, 8, 2)
    # Exponent form over the whole range of doubles, every mantissa length.
    for _ in range(2500):
        add_double(random_double_bits(rng), rng.choice((-100, 0, 8, 9, 10, 11, 20, 26, 27, 300)),
                   -1)
    # Fixed form with other widths and decimals, 2^120 boundary included.
    for _ in range(1500):
        add_double(log_uniform(rng, -20, 36.2), rng.randint(-5, 40), rng.randint(0, 25))
    for x in near_ties(rng, 300, 5):
        add_double(x, 12, 5)
    for _ in range(60):
        add_double(log_uniform(rng, -3, 36), rng.choice((0, 255, 300)), rng.randint(150, 300))
    # Extended values beyond the doubles' range, in both forms. Mostly with 18 mantissa
    # digits, which show an error of one unit in the last place of a table power often
    # enough to be seen.
    for _ in range(1500):
        cases.append(random_extended(rng) + (rng.choice((0, 12, 26, 26, 26, 30)),
                                             rng.choice((-1, -1, 2))))
    return cases


def c_string(text):
    assert all(" " <= c <= "~" and c not in '"\\' for c in text)
    return '"' + text + '"'


def main():
    lines = []
    for sign, exponent, significand, width, decimals in sample():
        text = format_real(sign, exponent, significand, width, decimals)
        lines.append(f"    {{{{{'true' if sign else 'false'}, 0x{exponent:04X}, "
                     f"0x{significand:016X}}}, {width}, {decimals}, {c_string(text)}}},")
    powers = [f"    {{false, 0x{MAX_BIASED:04X}, 0x{1 << 63:016X}}},  // +infinity"]
    for p in POWER_EXPONENTS:
        exponent, significand = fields_of(POWERS[p])
        powers.append(f"    {{false, 0x{exponent:04X}, 0x{significand:016X}}},  // 10^{p}")
    print(f"""#pragma once
// Generated by tools/generate_format_cases.py (seed {SEED}); do not edit. Each text comes
// from an exact rational model of the extended roundings that shares no code with the
// formatter.
#include <cstdint>

#include "runtime/extended.h"

namespace textio_test {{

struct GeneratedCase {{
  runtime::ExtendedFields value;
  std::int32_t width;
  std::int32_t decimals;
  const char* text;
}};

// The model's own powers of ten, in the order of the formatter's table.
inline constexpr runtime::ExtendedFields MODEL_POWERS_OF_TEN[] = {{
""" + "\n".join(powers) + """
};

inline constexpr GeneratedCase GENERATED_CASES[] = {
""" + "\n".join(lines) + """
};

}  // namespace textio_test""")


if __name__ == "__main__":
    main()
