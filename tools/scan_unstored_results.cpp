// Candidates for tools/find_unstored_results.py: random six values whose area, written
// with two decimals, changes when one named result is kept in extended precision instead
// of being stored as a double. Runs on x86-64, where double arithmetic is not the x87
// unit's, so that every cast to double is a real rounding. The host printf only screens
// the candidates; the exact model decides. Usage: scan SEED COUNT.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

constexpr int NAMED_RESULTS = 5;  // side1, side2, side3, half_perimeter, area

std::int32_t wrap(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }
std::int32_t sub(std::int32_t a, std::int32_t b) {
  return wrap(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t add(std::int32_t a, std::int32_t b) {
  return wrap(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t square(std::int32_t a) {
  return wrap(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(a));
}

// The area's text, with the named result `unstored` (0 to 4, or -1 for none) left in
// extended precision; false when a square root would fault.
bool area_text(const std::int32_t v[6], int unstored, char (&text)[64]) {
  const std::int32_t a = square(sub(v[1], v[0]));
  const std::int32_t b = square(sub(v[3], v[2]));
  const std::int32_t c = square(sub(v[5], v[4]));
  const std::int32_t sums[3] = {add(a, b), add(a, c), add(c, b)};
  const auto store = [unstored](int which, long double x) {
    return which == unstored ? x : static_cast<long double>(static_cast<double>(x));
  };
  long double sides[3];
  for (int i = 0; i < 3; ++i) {
    if (sums[i] < 0) return false;
    sides[i] = store(i, sqrtl(static_cast<long double>(sums[i])));
  }
  const long double s = store(3, ((sides[0] + sides[1]) + sides[2]) / 2);
  long double t = s - sides[0];
  t = t * s;
  t = t * (s - sides[1]);
  t = t * (s - sides[2]);
  if (t < 0) return false;
  std::snprintf(text, sizeof text, "%8.2Lf", store(4, sqrtl(t)));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 64;
  std::mt19937_64 random(std::strtoull(argv[1], nullptr, 10));
  const long count = std::atol(argv[2]);
  for (long i = 0; i < count; ++i) {
    std::int32_t v[6];
    // A third of the values small, so that some differences are small beside others.
    for (std::int32_t& value : v) {
      value = static_cast<std::int32_t>(random() >> (random() % 3 == 0 ? 48 : 32));
    }
    char stored[64];
    if (!area_text(v, -1, stored)) continue;
    for (int unstored = 0; unstored < NAMED_RESULTS; ++unstored) {
      char text[64];
      area_text(v, unstored, text);
      if (std::strcmp(stored, text) != 0) {
        std::printf("%d %d %d %d %d %d | %d\n", v[0], v[1], v[2], v[3], v[4], v[5], unstored);
        break;
      }
    }
  }
}
