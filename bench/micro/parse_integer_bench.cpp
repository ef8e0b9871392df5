// textio::parse_integer against strtol and std::from_chars on the same tokens, decimal and
// hexadecimal. strtol takes the "0x" prefix in base 16; from_chars is given the digits
// after it.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "textio/integer_input.h"

namespace {

constexpr std::size_t TOKEN_COUNT = 4096;  // a power of two, cycled through by a mask
constexpr std::uint64_t SEED = 20261216;

// Values of every length from 1 to 10 digits, a third of them negative, all in 32 bits.
std::vector<std::string> make_tokens(bool hexadecimal) {
  std::vector<std::string> tokens;
  std::mt19937_64 random(SEED);
  while (tokens.size() < TOKEN_COUNT) {
    // In hexadecimal this is only an upper bound on the length: 3 gives a value below 0x1000, and
    // %llX prints no leading zeros.
    const int digits = static_cast<int>(random() % (hexadecimal ? 8 : 10)) + 1;
    std::uint64_t value = random() % (hexadecimal ? 1ull << (4 * digits) : 2147483648ull);
    char text[24];
    if (hexadecimal) {
      std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    } else {
      // Trailing digits are dropped until the value is below 10^digits: for 3 digits, 1234567890
      // becomes 123. A value already below the limit keeps its shorter length.
      std::uint64_t limit = 1;
      for (int d = 0; d < digits; ++d) limit *= 10;
      while (value >= limit) value /= 10;
      std::snprintf(text, sizeof text, "%s%llu", random() % 3 == 0 ? "-" : "",
                    static_cast<unsigned long long>(value));
    }
    tokens.emplace_back(text);
  }
  return tokens;
}

const std::vector<std::string>& decimal_tokens() {
  // Built on the first call and then shared, so the decimal benchmarks all read the same tokens;
  // the fixed seed repeats them from run to run.
  static const std::vector<std::string> tokens = make_tokens(false);
  return tokens;
}

const std::vector<std::string>& hexadecimal_tokens() {
  static const std::vector<std::string> tokens = make_tokens(true);
  return tokens;
}

using Tokens = const std::vector<std::string>& (*)();

void BM_ParseInteger(benchmark::State& state, Tokens tokens) {
  // Fetched before the timed loop, because the first call builds the whole list.
  const auto& t = tokens();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(textio::parse_integer(t[i].c_str()));
    // At the last index, 4095 + 1 is 4096 and 4096 & 4095 is 0, so it wraps without a branch or a
    // division.
    i = (i + 1) & (TOKEN_COUNT - 1);
  }
  // Each iteration parses one token, so the item rate is tokens per second.
  state.SetItemsProcessed(state.iterations());
}

void BM_Strtol(benchmark::State& state, Tokens tokens, int base) {
  const auto& t = tokens();
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = nullptr;
    benchmark::DoNotOptimize(std::strtol(t[i].c_str(), &end, base));
    // strtol also reports where it stopped; keeping that result live matches the use of result.ptr
    // in BM_FromChars.
    benchmark::DoNotOptimize(end);
    i = (i + 1) & (TOKEN_COUNT - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FromChars(benchmark::State& state, Tokens tokens, int base) {
  const auto& t = tokens();
  // from_chars knows no prefix: given all of 0x1F it would stop at the x with the value 0. The
  // fixed 2 relies on hexadecimal tokens carrying no sign.
  const std::size_t skip = base == 16 ? 2 : 0;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& token = t[i];
    std::int32_t value = 0;
    const auto result =
        std::from_chars(token.data() + skip, token.data() + token.size(), value, base);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(result.ptr);
    i = (i + 1) & (TOKEN_COUNT - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(BM_ParseInteger, decimal, decimal_tokens);
BENCHMARK_CAPTURE(BM_Strtol, decimal, decimal_tokens, 10);
BENCHMARK_CAPTURE(BM_FromChars, decimal, decimal_tokens, 10);
BENCHMARK_CAPTURE(BM_ParseInteger, hexadecimal, hexadecimal_tokens);
BENCHMARK_CAPTURE(BM_Strtol, hexadecimal, hexadecimal_tokens, 16);
BENCHMARK_CAPTURE(BM_FromChars, hexadecimal, hexadecimal_tokens, 16);
