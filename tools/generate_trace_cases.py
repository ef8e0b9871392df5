#!/usr/bin/env python3
"""Writes tests/program/generated_trace_cases.h: inputs with the trace that triangle_area_trace
must print for them.

The trace comes from a model that shares no code with the program: the reading of the
tokens byte by byte, the 32-bit wrapping integers, every extended operation of the Heron
sequence as an exact rational rounded to the 80-bit format (the square roots by integer
square roots), the stores to double, and the formatter of tools/generate_format_cases.py.
The plain double sequence is Python's own double arithmetic, and printf's "%.17g" and
"%8.2f" are Python's, which round as the C library does. Running

    python3 tools/generate_trace_cases.py > tests/program/generated_trace_cases.h

from the repository's top folder gives the same file again.
"""

import math
import struct
import sys
from fractions import Fraction
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from generate_format_cases import (  # noqa: E402
    BIAS,
    digits,
    fields_of,
    floor_log2,
    format_real,
    normalize,
    round_extended,
)

MAX_TOKEN_LENGTH = 32
REST_SHOWN = 32
END_OF_FILE_MARK = 0x1A
INVALID_NUMBER = 106
INVALID_OPERATION = 207
FILE_NOT_FOUND = 2


class Failure(Exception):
    def __init__(self, step, number):
        super().__init__(step)
        self.step = step
        self.number = number


# --- Lines ----------------------------------------------------------------------------

def quoted(data):
    out = '"'
    for b in data:
        c = chr(b)
        if c in '"\\':
            out += "\\" + c
        elif c in "\r\n\t":
            out += {"\r": "\\r", "\n": "\\n", "\t": "\\t"}[c]
        elif 0x20 <= b <= 0x7E:
            out += c
        else:
            out += f"\\x{b:02X}"
    return out + '"'


def wrapping(key, value, exact):
    return f"{key}: {value}" + ("" if value == exact else f" wrapped {exact}")


def double_bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def double_line(key, x):
    text = "-nan" if math.isnan(x) else "%.17g" % x
    return f"{key}: {text} 0x{double_bits(x):016X}"


def c_general(value, precision):
    """printf's "%.<precision>Lg" of the exact rational `value`."""
    if value == 0:
        return "0"
    sign = "-" if value < 0 else ""
    a = abs(value)
    x = 0
    while Fraction(10) ** (x + 1) <= a:
        x += 1
    while Fraction(10) ** x > a:
        x -= 1
    scaled = a / Fraction(10) ** (x - precision + 1)
    whole = scaled.numerator // scaled.denominator
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    if whole == 10**precision:
        whole //= 10
        x += 1
    d = str(whole)
    if -4 <= x < precision:
        text = d[: x + 1] + "." + d[x + 1 :] if x >= 0 else "0." + "0" * (-x - 1) + d
        text = text.rstrip("0").rstrip(".")
        return sign + text
    mantissa = (d[0] + "." + d[1:]).rstrip("0").rstrip(".")
    return f"{sign}{mantissa}e{'+' if x >= 0 else '-'}{abs(x):02d}"


def extended_line(key, value):
    exponent, significand = fields_of(abs(value))
    sign_exponent = (0x8000 if value < 0 else 0) | exponent
    return f"{key}: {c_general(value, 21)} 0x{sign_exponent:04X}{significand:016X}"


# --- Exact extended arithmetic, signed ------------------------------------------------

def rounded(a):
    return -round_extended(-a) if a < 0 else round_extended(a)


def sqrt_extended(q, step):
    if q < 0:
        raise Failure(step, INVALID_OPERATION)
    if q == 0:
        return Fraction(0)
    e = floor_log2(q) // 2  # the binary exponent of the root
    scaled = q * Fraction(4) ** (63 - e)
    m = math.isqrt(scaled.numerator // scaled.denominator)
    if scaled >= Fraction(2 * m + 1, 2) ** 2:  # never a tie: the root would need 65 bits
        m += 1
    return round_extended(Fraction(m) * Fraction(2) ** (e - 63))


def store_double(a):
    """The nearest double, ties to even; for 0 and the normal range that the run reaches."""
    if a == 0:
        return 0.0
    magnitude = abs(a)
    assert magnitude >= Fraction(2) ** -1022
    quantum = Fraction(2) ** (floor_log2(magnitude) - 52)
    n = magnitude / quantum
    whole = n.numerator // n.denominator
    rest = n - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    x = float(whole * quantum)
    return -x if a < 0 else x


# --- Reading --------------------------------------------------------------------------

def to_signed(bits):
    bits &= 0xFFFFFFFF
    return bits - (1 << 32) if bits & 0x80000000 else bits


def parse_integer(text):
    """The value, or None for an invalid token."""
    text = text.lstrip(b" ")
    negative = text[:1] == b"-"
    if text[:1] in (b"-", b"+"):
        text = text[1:]
    if text[:1] in (b"$", b"x", b"X"):
        return parse_hexadecimal(text[1:], negative)
    if text[:2] in (b"0x", b"0X"):
        return parse_hexadecimal(text[2:], negative)
    if text == b"":
        return None
    if not all(48 <= b <= 57 for b in text):
        return None
    value = int(text)
    if value > (2**31 if negative else 2**31 - 1):
        return None
    return to_signed(-value if negative else value)


def parse_hexadecimal(text, negative):
    if text == b"" or not all(chr(b) in "0123456789abcdefABCDEF" for b in text):
        return None
    value = int(text, 16)
    if value > 0xFFFFFFFF:
        return None
    return to_signed(-value if negative else value)


class Input:
    def __init__(self, data):
        mark = data.find(bytes([END_OF_FILE_MARK]))
        self.data = data if mark < 0 else data[:mark]
        self.pos = 0

    def at_end(self):
        return self.pos == len(self.data)

    def line(self):
        return self.data[: self.pos].count(b"\n") + 1

    def read(self, index, lines):
        """One read_integer and skip_to_next_line, with its trace lines."""
        data = self.data
        while not self.at_end() and data[self.pos] <= 0x20:
            self.pos += 1
        at_end = self.at_end()
        line = self.line()
        start = self.pos
        while (not self.at_end() and self.pos - start < MAX_TOKEN_LENGTH
               and data[self.pos] > 0x20):
            self.pos += 1
        token = data[start : self.pos]
        rest_start = self.pos
        while not self.at_end():
            byte = data[self.pos]
            self.pos += 1
            if byte == 0x0A:
                break
            if byte == 0x0D and not self.at_end():
                if data[self.pos] == 0x0A:
                    self.pos += 1
                    break
        after = data[rest_start : self.pos]
        line_end = 0
        if after.endswith(b"\n"):
            line_end = 2 if after.endswith(b"\r\n") else 1
        rest = after[: len(after) - line_end]
        cut = len(token) == MAX_TOKEN_LENGTH and len(rest) > 0 and rest[0] > 0x20
        value = 0 if at_end else parse_integer(token)

        lines.append(f"read.{index}.line: {line}")
        lines.append(f"read.{index}.token: " + ("end of input" if at_end else quoted(token)))
        lines.append(f"read.{index}.cut: {'yes' if cut else 'no'}")
        lines.append(f"read.{index}.rest: {len(rest)} {quoted(rest[:REST_SHOWN])}")
        lines.append(f"read.{index}.value: " + ("invalid" if value is None else str(value)))
        if value is None:
            raise Failure(f"read.{index}", INVALID_NUMBER)
        return value


# --- The run --------------------------------------------------------------------------

def integer_steps(v, lines):
    def wrap(x):
        return to_signed(x & 0xFFFFFFFF)

    exact_differences = [v[1] - v[0], v[3] - v[2], v[5] - v[4]]
    differences = [wrap(d) for d in exact_differences]
    exact_squares = [d * d for d in differences]
    squares = [wrap(s) for s in exact_squares]
    pairs = [(0, 1), (0, 2), (2, 1)]
    exact_sums = [squares[i] + squares[j] for i, j in pairs]
    sums = [wrap(s) for s in exact_sums]
    for name, values, exacts in (("difference", differences, exact_differences),
                                 ("square", squares, exact_squares),
                                 ("sum", sums, exact_sums)):
        for i in range(3):
            lines.append(wrapping(f"{name}.{i + 1}", values[i], exacts[i]))
    return sums


def heron(sums, lines):
    sides = []
    for i, total in enumerate(sums):
        side = store_double(sqrt_extended(Fraction(total), f"side.{i + 1}"))
        lines.append(double_line(f"side.{i + 1}", side))
        sides.append(side)
    a, b, c = (Fraction(x) for x in sides)
    perimeter = rounded(rounded(a + b) + c)
    half = store_double(rounded(perimeter / 2))
    lines.append(double_line("half_perimeter", half))
    s = Fraction(half)
    t = rounded(s - a)
    t = rounded(t * s)
    t = rounded(t * rounded(s - b))
    t = rounded(t * rounded(s - c))
    lines.append(extended_line("product", t))
    return store_double(sqrt_extended(t, "area"))


def plain_double_area(sums):
    a, b, c = (math.sqrt(float(x)) for x in sums)
    s = ((a + b) + c) / 2
    t = (s - a) * s * (s - b) * (s - c)
    return math.sqrt(t) if t >= 0 else float("-nan")


def printf_lines(key, x, text):
    printed = "    -nan" if math.isnan(x) else "%8.2f" % x
    return [f"{key}: {quoted(printed.encode())}",
            f"{key}.agrees: {'yes' if printed == text else 'no'}"]


def format_lines(area, lines):
    sign = struct.unpack("<Q", struct.pack("<d", area))[0] >> 63
    exponent, significand = fields_of(abs(Fraction(area)))
    v = abs(Fraction(area))
    s, e = (v, 0) if v < 10 else normalize(v)
    lines.append(extended_line("format.scaled", s))
    lines.append(f"format.exponent: {e}")
    for key, n in (("format.first_rounding", 18), ("format.second_rounding", e + 3)):
        d = digits(s, n)
        lines.append(f"{key}: " + "".join(d if d[0] == "1" else d[1:]))
    text = format_real(sign, exponent, significand, 8, 2)
    lines.append(f"format.text: {quoted(text.encode())}")
    lines.append(f"format.padding: {len(text) - len(text.lstrip(' '))}")
    lines.extend(printf_lines("printf", area, text))
    return text


def trace(data):
    """The trace lines and the run-time error number, 0 after a normal run."""
    lines = []
    try:
        if data is None:
            raise Failure("open", FILE_NOT_FOUND)
        source = Input(data)
        values = [source.read(i + 1, lines) for i in range(6)]
        sums = integer_steps(values, lines)
        area = heron(sums, lines)
        lines.append(double_line("area", area))
        text = format_lines(area, lines)
        plain = plain_double_area(sums)
        lines.append(double_line("double.area", plain))
        lines.extend(printf_lines("double.printf", plain, text))
        lines.append(f"output.txt: {quoted((text + chr(13) + chr(10)).encode())}")
        return lines, 0
    except Failure as failure:
        lines.append(f"failure.step: {failure.step}")
        lines.append(f"failure.number: {failure.number}")
        return lines, failure.number


def crlf(*values):
    return b"".join(v.encode() + b"\r\n" for v in values)


# name, the bytes of "input.txt" (None: there is none)
CASES = [
    ("a normal run", crlf("0", "3", "0", "4", "0", "0")),
    ("a near tie that plain doubles and printf round down",
     crlf("0", "31846", "0", "17381", "0", "25547")),
    ("an area just below a whole number", crlf("1", "11", "2", "22", "3", "33")),
    ("an area wider than the field", crlf("0", "30000", "0", "30000", "0", "30000")),
    ("a square that wraps to zero", crlf("0", "65536", "0", "3", "0", "4")),
    ("differences and squares that wrap", crlf("-2147483648", "2147483647", "7", "-9", "0",
                                                "65535")),
    ("hexadecimal tokens", crlf("$FFFFFFFF", "2", "x0", "X3", "-0x10", "-$C")),
    ("a token cut after 32 bytes", crlf("0" * 31 + "399", "0", "0", "4", "0", "0")),
    ("values with text after them", b"0 first\r\n3\tthree\r\n0\r\n4 \"quoted\\\r\n0\r\n0"),
    ("blank lines, a lone CR and LF line ends", b"\n\n  0\n3\r0\n0\r\n4\n\n5\n"),
    ("an end-of-file mark", b"0\r\n3\r\n0\r\n4\x1a\r\n7\r\n"),
    ("an empty input", b""),
    ("a long rest of line", b"0 " + bytes(range(0x21, 0x7F)) + b"\xff\r\n3\r\n0\r\n4\r\n"),
    ("an invalid token", crlf("1", "2", "12abc def", "4", "5", "6")),
    ("a decimal token past 32 bits", crlf("2147483648")),
    ("a side's square root of a negative sum", crlf("0", "46341", "0", "0", "0", "0")),
    ("three sides that form no triangle", crlf("0", "111399", "0", "23816", "0", "69250")),
    ("no input file", None),
]


def c_bytes(data):
    out = '"'
    for b in data:
        if b == 0x22 or b == 0x5C:
            out += "\\" + chr(b)
        elif b in (0x09, 0x0A, 0x0D):
            out += {0x09: "\\t", 0x0A: "\\n", 0x0D: "\\r"}[b]
        elif 0x20 <= b <= 0x7E and b != 0x3F:  # no '?': no trigraph can start
            out += chr(b)
        else:
            out += f'\\x{b:02X}""'
    return out + '"'


def main():
    rows = []
    for name, data in CASES:
        lines, number = trace(data)
        text = "".join(line + "\n" for line in lines)
        has_input = data is not None
        rows.append(f"    {{{c_bytes(name.encode())},\n"
                    f"     {{{c_bytes(data or b'')}, {len(data or b'')}}},\n"
                    f"     {'true' if has_input else 'false'},\n"
                    f"     {number},\n"
                    + "\n".join(f"     {c_bytes((line + chr(10)).encode())}" for line in lines)
                    + "},")
    print("""#pragma once
// Generated by tools/generate_trace_cases.py; do not edit. Each trace comes from a model of
// the run that shares no code with the program: exact rationals rounded to the extended and
// double formats, and the formatter's own exact model.
#include <string_view>

namespace trace_test {

struct GeneratedTrace {
  const char* name;
  std::string_view input;
  bool has_input;  // false: no "input.txt" at all
  int number;      // the run-time error number; 0 after a normal run
  const char* lines;  // every line ahead of a run-time error message
};

inline constexpr GeneratedTrace GENERATED_TRACES[] = {
""" + "\n".join(rows) + """
};

}  // namespace trace_test""")


if __name__ == "__main__":
    main()
