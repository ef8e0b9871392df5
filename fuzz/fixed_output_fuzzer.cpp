// Arbitrary 10-byte extended bit patterns with arbitrary width and decimals, formatted
// under the run's control word. The text stays within 255 characters and fills the field
// exactly; it has the shape of its form (fixed: optional '-', digits, '.', exactly the
// decimals; exponent: sign or space, d.ddd, 'E', sign, four digits; or one of the words
// "Nan", "+Inf", "-Inf"); and for a finite value it reads back as that value within the
// rounding its form allows. Through a channel the same text arrives, after the spaces that
// a field wider than 255 needs.
//
// Input: the significand (8 bytes, little-endian), sign and exponent (2 bytes), width and
// decimals (4 bytes each, two's complement); missing bytes are 0.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/run_faults.h"
#include "runtime/extended.h"
#include "runtime/fpu_environment.h"
#include "runtime/io_status.h"
#include "runtime/run_state.h"
#include "tests/support/fake_os.h"
#include "textio/fixed_output.h"

namespace {

using runtime::Extended;

constexpr std::int32_t EXPONENT_FORM_FROM = 120;  // |v| from 2^120 up
constexpr std::int32_t CHANNEL_CHECK_WIDTH = 4096;

// The x87 unit's faults end the process as SIGFPE; the software arithmetic's end it here.
void software_fault_is_a_finding(softfloat::ExceptionFlags trapped, const void*) {
  FUZZ_CHECK(trapped == 0);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool all_digits(const std::string& s) {
  for (const char c : s) {
    if (!is_digit(c)) return false;
  }
  return true;
}

std::int32_t take_int32(const std::uint8_t* bytes) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = bits << 8 | bytes[i];
  return static_cast<std::int32_t>(bits);
}

// The value from its fields in the harness's own arithmetic: significand * 2^(e - 63).
long double value_of(const runtime::ExtendedFields& f) {
  const int exponent = f.biased_exponent == 0 ? 1 - runtime::EXTENDED_EXPONENT_BIAS
                                              : f.biased_exponent - runtime::EXTENDED_EXPONENT_BIAS;
  return std::ldexp(static_cast<long double>(f.significand), exponent - 63);
}

// |shown - v| within `allowed`, computed apart from the formatter: the text read back by
// the C library, which rounds correctly, and a margin for that reading.
void check_reads_back(const std::string& body, long double v, long double allowed) {
  const long double shown = std::strtold(body.c_str(), nullptr);
  // Where the value is a denormal the reading rounds to its coarser grid.
  const long double margin =
      std::fabs(v) * 0x1p-62L + std::numeric_limits<long double>::denorm_min();
  FUZZ_CHECK(std::fabs(shown - v) <= allowed + margin);
}

void check_fixed(const std::string& body, long double v, std::int32_t decimals, bool negative) {
  std::size_t at = 0;
  if (negative) FUZZ_CHECK(body[at++] == '-');
  const std::size_t point = decimals > 0 ? body.size() - 1 - decimals : body.size();
  FUZZ_CHECK(point > at && point <= body.size());
  const std::string integer = body.substr(at, point - at);
  FUZZ_CHECK(all_digits(integer) && integer.size() <= 37);
  FUZZ_CHECK(integer == "0" || integer[0] != '0');  // at least one digit, no other leading 0
  if (decimals > 0) {
    FUZZ_CHECK(body[point] == '.');
    FUZZ_CHECK(all_digits(body.substr(point + 1)));
  }
  // The second rounding, half a unit in the last place; the first, half a unit in the
  // 17th place after the units digit of the scaled value; and the scaling's own roundings.
  const long double allowed = 0.5L * std::pow(10.0L, -decimals) +
                              0.5e-17L * std::fmax(1.0L, std::fabs(v)) + std::fabs(v) * 0x1p-56L;
  check_reads_back(body, v, allowed);
}

// The exponent form's mantissa digits for a field (capped at 255 already): 2 to 18.
std::int32_t mantissa_digits(std::int32_t field) {
  return field < 10 ? 2 : field > 26 ? 18 : field - 8;
}

void check_exponent_form(const std::string& body, long double v, std::int32_t k, bool negative) {
  FUZZ_CHECK(body[0] == (negative ? '-' : ' '));
  FUZZ_CHECK(is_digit(body[1]) && body[2] == '.');
  FUZZ_CHECK(all_digits(body.substr(3, k - 1)));
  const std::size_t e = 2 + k;
  FUZZ_CHECK(body[e] == 'E' && (body[e + 1] == '+' || body[e + 1] == '-'));
  FUZZ_CHECK(all_digits(body.substr(e + 2)) && body.size() - (e + 2) == 4);
  const int exponent = std::atoi(body.c_str() + e + 1);
  FUZZ_CHECK(body.compare(e + 1, 5, "-0000") != 0);
  if (v != 0) FUZZ_CHECK(body[1] != '0');
  // The mantissa against |v| / 10^exponent, which may lie beyond the extended range as a
  // whole (the largest value rounds up to 1.1897315E+4932): divided in two steps, each
  // within the range.
  const long double mantissa = std::strtold(body.substr(1, e - 1).c_str(), nullptr);
  const long double scaled =
      std::fabs(v) / std::pow(10.0L, exponent / 2) / std::pow(10.0L, exponent - exponent / 2);
  // Half a unit of the last digit shown, or a whole one where the last digit is cut; and
  // the scaling's roundings, the harness's included.
  const long double allowed = std::pow(10.0L, -(k - 1)) + scaled * 0x1p-56L;
  FUZZ_CHECK(std::fabs(mantissa - scaled) <= allowed);
}

// Writing the text through a channel gives exactly spaces to fill the width, then the text.
void check_through_channel(Extended value, std::int32_t width, std::int32_t decimals,
                           const std::string& text) {
  test_support::FakeOs os;
  runtime::reset_run_state();
  textio::TextChannel channel{};
  textio::bind_channel(channel, "out", 3);
  textio::open_for_writing(channel);
  fuzz::enable_run_faults(software_fault_is_a_finding);
  textio::write_fixed(channel, value, width, decimals);
  fuzz::disable_run_faults();
  textio::close_channel(channel);
  FUZZ_CHECK(runtime::io_status() == 0);
  const std::size_t spaces =
      width > static_cast<std::int32_t>(text.size()) ? width - text.size() : 0;
  FUZZ_CHECK(test_support::as_text(os.files["out"].bytes) == std::string(spaces, ' ') + text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t input[18] = {};
  std::memcpy(input, data, size < sizeof input ? size : sizeof input);
  std::uint64_t significand = 0;
  for (int i = 7; i >= 0; --i) significand = significand << 8 | input[i];
  const auto sign_exponent = static_cast<std::uint16_t>(input[8] | input[9] << 8);
  const runtime::ExtendedFields fields{
      (sign_exponent & runtime::EXTENDED_SIGN_BIT) != 0,
      static_cast<std::uint16_t>(sign_exponent & runtime::EXTENDED_MAX_BIASED_EXPONENT),
      significand};
  const std::int32_t width = take_int32(input + 10);
  const std::int32_t decimals = take_int32(input + 14);
  const Extended value = runtime::extended_from_fields(fields);

  // Faults stay enabled as in the run: a floating-point fault inside is a finding too.
  fuzz::enable_run_faults(software_fault_is_a_finding);
  const textio::RealText real = textio::format_real(value, width, decimals);
  fuzz::disable_run_faults();

  FUZZ_CHECK(real.length <= textio::MAX_REAL_TEXT_LENGTH);
  const std::string text(real.chars, real.length);
  const std::int32_t field = width > textio::MAX_FIELD_WIDTH ? textio::MAX_FIELD_WIDTH : width;
  const bool integer_bit = (significand & runtime::EXTENDED_INTEGER_BIT) != 0;
  const bool non_finite = fields.biased_exponent == runtime::EXTENDED_MAX_BIASED_EXPONENT;
  // Encodings that the unit refuses as operands, as it refuses a NaN: no integer bit
  // where the exponent asks for one.
  const bool unsupported = !non_finite && fields.biased_exponent != 0 && !integer_bit;

  std::string body;
  if (non_finite || unsupported) {
    const bool infinity = non_finite && significand == runtime::EXTENDED_INTEGER_BIT;
    body = !infinity ? "Nan" : fields.sign ? "-Inf" : "+Inf";
  } else {
    const long double v = fields.sign ? -value_of(fields) : value_of(fields);
    const bool exponent_form =
        decimals < 0 ||
        fields.biased_exponent >= runtime::EXTENDED_EXPONENT_BIAS + EXPONENT_FORM_FROM;
    if (exponent_form) {
      // The body has a fixed length and may begin with a space of its own.
      const std::size_t length = mantissa_digits(field) + 8;
      FUZZ_CHECK(text.size() >= length);
      body = text.substr(text.size() - length);
      check_exponent_form(body, v, mantissa_digits(field), fields.sign);
    } else {
      const std::size_t start = text.find_first_not_of(' ');
      FUZZ_CHECK(start != std::string::npos);
      body = text.substr(start);
      check_fixed(body, v, decimals > textio::MAX_DECIMALS ? textio::MAX_DECIMALS : decimals,
                  fields.sign);
    }
  }
  // Spaces fill the field and nothing more; a longer body is kept whole.
  const std::size_t spaces =
      field > static_cast<std::int32_t>(body.size()) ? field - body.size() : 0;
  FUZZ_CHECK(text == std::string(spaces, ' ') + body);

  if (width <= CHANNEL_CHECK_WIDTH) check_through_channel(value, width, decimals, text);
  return 0;
}
