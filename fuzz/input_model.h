#pragma once
// A second, deliberately plain reading of "input.txt": the six values and where the reading
// fails, worked out on the whole byte string at once instead of through a channel. The
// fuzz targets hold the run-time's reading against it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

constexpr int VALUE_COUNT = 6;

struct ModelReading {
  std::vector<std::int32_t> values;  // the values read before the stop, at most six
  bool failed = false;               // a token was no valid number; it is the next value
  std::size_t consumed = 0;          // bytes taken up to the stop or the end
};

// What the text of one token means, or false.
inline bool model_token_value(const std::string& token, std::int32_t* value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
  bool hexadecimal = false;
  if (i < token.size() && (token[i] == '$' || token[i] == 'x' || token[i] == 'X')) {
    hexadecimal = true;
    i += 1;
  } else if (token.compare(i, 2, "0x") == 0 || token.compare(i, 2, "0X") == 0) {
    hexadecimal = true;
    i += 2;
  }
  std::string digits = token.substr(i);
  if (digits.empty()) return false;
  const std::string allowed = hexadecimal ? "0123456789abcdefABCDEF" : "0123456789";
  if (digits.find_first_not_of(allowed) != std::string::npos) return false;
  digits.erase(0, digits.find_first_not_of('0'));  // all zeros leave it empty
  if (digits.size() > (hexadecimal ? 8u : 10u)) return false;
  const std::uint64_t magnitude =
      digits.empty() ? 0 : std::stoull(digits, nullptr, hexadecimal ? 16 : 10);
  if (hexadecimal) {
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative) bits = ~bits + 1;
    *value = static_cast<std::int32_t>(bits);
    return true;
  }
  if (magnitude > (negative ? 2147483648ull : 2147483647ull)) return false;
  *value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
  return true;
}

// Input ends at the first 0x1A; a value is the first run of at most 32 bytes above 0x20
// after blanks (0 at the end of input), and everything through the next LF is dropped
// after it. A lone CR changes nothing here: only an LF ends the scan.
inline ModelReading model_reading(const std::uint8_t* data, std::size_t size) {
  std::size_t end = 0;
  while (end < size && data[end] != 0x1A) ++end;
  ModelReading reading;
  std::size_t at = 0;
  for (int n = 0; n < VALUE_COUNT; ++n) {
    while (at < end && data[at] <= 0x20) ++at;
    std::string token;
    while (at < end && data[at] > 0x20 && token.size() < 32) token += static_cast<char>(data[at++]);
    std::int32_t value = 0;
    const bool valid = token.empty() || model_token_value(token, &value);
    while (at < end && data[at] != '\n') ++at;
    if (at < end) ++at;
    if (!valid) {
      reading.failed = true;
      break;
    }
    reading.values.push_back(value);
  }
  reading.consumed = at;
  return reading;
}

}  // namespace fuzz
