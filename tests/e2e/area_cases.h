#pragma once
// The inputs of successful runs and the "output.txt" each gives, shared by the tests that
// run them one a process and many in one.
#include <string>

#include "tests/e2e/program_outcome.h"

namespace e2e {

struct AreaCase {
  const char* name;
  std::string input;
  const char* output;
};

inline const AreaCase AREA_CASES[] = {
    {"example", lines({"0", "3", "0", "4", "0", "0"}), "    6.00\r\n"},
    {"empty input", "", "    0.00\r\n"},
    {"missing values", lines({"0", "3", "0", "4"}), "    6.00\r\n"},
    // Each value is the first token of its line: the 9s are never read.
    {"second token on every line", lines({"0 9", "3 9", "0 9", "4 9", "0 9", "0 9"}),
     "    6.00\r\n"},
    {"square wraps to zero", lines({"0", "65536", "0", "0", "0", "0"}), "    0.00\r\n"},
    {"largest side", lines({"0", "46340", "0", "0", "0", "0"}), "    0.00\r\n"},
    {"extended arithmetic, not double", lines({"0", "31846", "0", "17381", "0", "25547"}),
     "539777674.66\r\n"},
    {"hexadecimal forms", lines({"$0", "x3", "0", "0X4", "0x0", "-$0"}), "    6.00\r\n"},
    {"control bytes and blank lines skipped, the rest of a line dropped",
     "\t\x01 0\r\n\r\n\r\n 3 junk\r\n" + std::string(1, '\0') + "0\r\n4\r\n0\r\n0\r\n",
     "    6.00\r\n"},
    {"line feed alone ends a line", "0\n3\n0\n4\n0\n0\n", "    6.00\r\n"},
    {"carriage return alone ends no line", "0\r3\r\n0\r\n4\r\n0\r\n0\r\n", "    0.00\r\n"},
    {"end-of-file mark ends the input", "0\r\n3\r\n0\r\n4\x1a\r\n0\r\n5\r\n", "    6.00\r\n"},
    {"only a token's first 32 bytes count",
     lines({"0", "0000000000000000000000000000000003", "0", "4", "0", "0"}), "    0.00\r\n"},
    // Each named result rounded to double at its store: kept in extended precision, as a
    // 32-bit x86 build may keep a value in a register, the one named changes the last
    // digit (from tools/find_unstored_results.py).
    {"side1 stored",
     lines({"34206", "1609540518", "1344185784", "872623522", "-613767204", "-85299090"}),
     "17234545.69\r\n"},
    {"side2 stored",
     lines({"324443850", "22628", "1581048566", "43154", "-1987151197", "-477500532"}),
     "468267770.18\r\n"},
    {"side3 stored",
     lines({"5418", "909348110", "11096", "-238778025", "-1083269910", "-899748608"}),
     "334478980.95\r\n"},
    {"half_perimeter stored",
     lines({"34720", "-1619938651", "10057", "659178681", "3352", "17416"}), "486425654.99\r\n"},
    {"area stored, and side3",
     lines({"642220137", "1375009429", "-1126059545", "-287132620", "-213711257", "63743"}),
     "655508011.50\r\n"},
};

}  // namespace e2e
