#!/usr/bin/env python3
"""Checks inputs whose output.txt changes when one named result of the area is not stored.

The program rounds each of side1, side2, side3, half_perimeter and area to double at its
store and reads the double back. A build that kept one of them in an 80-bit register
instead would compute on with the extended value. This script models the program's
arithmetic exactly (rationals, every extended operation rounded to nearest with ties to
even at 64 significand bits, every store at 53), once as written and once with each named
result left unstored, formats the area with the formatter's own model from
generate_format_cases.py, and prints the candidates where a missing store changes the
text, with the results whose store matters. About one random input in a million is such
a case, too rare to search for at this model's speed: tools/scan_unstored_results.cpp
finds candidates with the x87 unit's long double, and this script confirms them. From
the repository's top folder:

    g++ -O2 tools/scan_unstored_results.cpp -o /tmp/scan && /tmp/scan 1 40000000 > /tmp/candidates
    python3 tools/find_unstored_results.py < /tmp/candidates
"""

import sys
from fractions import Fraction
from math import isqrt

from generate_format_cases import fields_of, floor_log2, format_real, round_extended, round_half_even

NAMED_RESULTS = ("side1", "side2", "side3", "half_perimeter", "area")


def round_to(a, bits):
    """The value of `bits` significand bits nearest the rational a, ties to even."""
    if a == 0:
        return a
    if a < 0:
        return -round_to(-a, bits)
    quantum = Fraction(2) ** (floor_log2(a) - bits + 1)
    return round_half_even(a / quantum) * quantum


def extended(a):
    return round_to(a, 64) if a >= 0 else -round_extended(-a)


def double(a):
    return round_to(a, 53)


def extended_sqrt(a):
    """The extended value nearest the square root of the rational a >= 0."""
    if a == 0:
        return a
    e = floor_log2(a) // 2  # 2^e <= sqrt(a) < 2^(e+2)
    quantum = Fraction(2) ** (e - 64)
    r = a / quantum**2
    n = isqrt(r.numerator // r.denominator)
    half = Fraction(2 * n + 1, 2) ** 2
    if r > half or (r == half and n % 2 == 1):
        n += 1
    return extended(n * quantum)  # n may have 65 bits: round once more, exactly


def wrap(x):
    x &= 0xFFFFFFFF
    return x - (1 << 32) if x >= 1 << 31 else x


def area_text(values, unstored=None):
    """The line the program writes for the six values, or None when a square root faults."""
    def store(name, x):
        return x if name == unstored else double(x)

    a = wrap(values[1] - values[0])
    b = wrap(values[3] - values[2])
    c = wrap(values[5] - values[4])
    sums = (wrap(wrap(a * a) + wrap(b * b)), wrap(wrap(a * a) + wrap(c * c)),
            wrap(wrap(c * c) + wrap(b * b)))
    if min(sums) < 0:
        return None
    side1, side2, side3 = (store(name, extended_sqrt(Fraction(s)))
                           for name, s in zip(NAMED_RESULTS, sums))
    s = store("half_perimeter", extended(extended(extended(side1 + side2) + side3) / 2))
    t = extended(s - side1)
    t = extended(t * s)
    t = extended(t * extended(s - side2))
    t = extended(t * extended(s - side3))
    if t < 0:
        return None
    area = store("area", extended_sqrt(t))
    # The area is a double here unless its own store was left out; either way it is an
    # extended value, exactly as the formatter receives it.
    exponent, significand = fields_of(area)
    return format_real(0, exponent, significand, 8, 2)


def main():
    for line in sys.stdin:
        values = [int(word) for word in line.split("|")[0].split()]
        stored = area_text(values)
        if stored is None:
            continue
        changed = [name for name in NAMED_RESULTS if area_text(values, name) != stored]
        if changed:
            print(" ".join(map(str, values)), repr(stored), " ".join(changed))


if __name__ == "__main__":
    main()
