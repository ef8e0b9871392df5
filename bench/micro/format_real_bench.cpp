// textio::format_real(value, 8, 2) against snprintf("%8.2f") and std::to_chars with two
// fixed decimals, on the same values: areas such as the program writes, and doubles from
// the whole range. The benchmark process keeps Linux's default x87 control word: the same
// precision and rounding as the program's, with the exceptions masked.
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "textio/fixed_output.h"

namespace {

constexpr std::size_t VALUE_COUNT = 4096;  // a power of two, cycled through by a mask
constexpr std::uint64_t SEED = 20261216;

// Heron areas of triangles whose six coordinates lie in [0, 1000], computed with the
// program's formula; the flat ones, whose product is negative, are left out.
const std::vector<double>& realistic_areas() {
  static const std::vector<double> values = [] {
    std::vector<double> v;
    std::mt19937_64 random(SEED);
    std::uniform_int_distribution<long> coordinate(0, 1000);
    while (v.size() < VALUE_COUNT) {
      long c[6];
      for (long& x : c) x = coordinate(random);
      const long d1 = c[1] - c[0], d2 = c[3] - c[2], d3 = c[5] - c[4];
      const double a = std::sqrt(static_cast<long double>(d1 * d1 + d2 * d2));
      const double b = std::sqrt(static_cast<long double>(d1 * d1 + d3 * d3));
      const double e = std::sqrt(static_cast<long double>(d3 * d3 + d2 * d2));
      const double s = (static_cast<long double>(a) + b + e) / 2;
      const long double t = (s - static_cast<long double>(a)) * s * (s - static_cast<long double>(b)) *
                            (s - static_cast<long double>(e));
      if (t >= 0) v.push_back(static_cast<double>(std::sqrt(t)));
    }
    return v;
  }();
  return values;
}

// Finite doubles of both signs from uniformly random bit patterns, so that every binade
// from the subnormals to the largest comes up about equally often.
const std::vector<double>& whole_range() {
  static const std::vector<double> values = [] {
    std::vector<double> v;
    std::mt19937_64 random(SEED);
    while (v.size() < VALUE_COUNT) {
      const double x = std::bit_cast<double>(random());
      if (std::isfinite(x)) v.push_back(x);
    }
    return v;
  }();
  return values;
}

void BM_FormatReal(benchmark::State& state, const std::vector<double>& (*values)()) {
  const std::vector<double>& v = values();
  std::size_t i = 0;
  for (auto _ : state) {
    textio::RealText text = textio::format_real(v[i], 8, 2);
    benchmark::DoNotOptimize(text);
    i = (i + 1) & (VALUE_COUNT - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Snprintf(benchmark::State& state, const std::vector<double>& (*values)()) {
  const std::vector<double>& v = values();
  char text[512];  // DBL_MAX has 309 digits before the point
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%8.2f", v[i]));
    benchmark::ClobberMemory();
    i = (i + 1) & (VALUE_COUNT - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ToChars(benchmark::State& state, const std::vector<double>& (*values)()) {
  const std::vector<double>& v = values();
  char text[512];
  std::size_t i = 0;
  for (auto _ : state) {
    const auto result = std::to_chars(text, text + sizeof text, v[i], std::chars_format::fixed, 2);
    benchmark::DoNotOptimize(result.ptr);
    benchmark::ClobberMemory();
    i = (i + 1) & (VALUE_COUNT - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(BM_FormatReal, areas, realistic_areas);
BENCHMARK_CAPTURE(BM_Snprintf, areas, realistic_areas);
BENCHMARK_CAPTURE(BM_ToChars, areas, realistic_areas);
BENCHMARK_CAPTURE(BM_FormatReal, whole_range, whole_range);
BENCHMARK_CAPTURE(BM_Snprintf, whole_range, whole_range);
BENCHMARK_CAPTURE(BM_ToChars, whole_range, whole_range);
