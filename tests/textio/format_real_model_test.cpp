// format_real against texts from an exact rational model of the same roundings, for a
// fixed random sample of doubles and extended values in many fields; and the power table
// against the model's own powers.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "runtime/extended.h"
#include "tests/textio/generated_format_cases.h"
#include "textio/fixed_output.h"
#include "textio/powers_of_ten.h"

namespace {

// A table power one unit off in its last place changes a text only now and then: compared
// directly, it cannot hide.
TEST(PowersOfTen, AgreeWithExactModel) {
  ASSERT_EQ(std::size(textio_test::MODEL_POWERS_OF_TEN), std::size(textio::POWERS_OF_TEN));
  for (std::size_t i = 0; i < std::size(textio::POWERS_OF_TEN); ++i) {
    const runtime::ExtendedFields table = runtime::extended_fields(textio::POWERS_OF_TEN[i]);
    const runtime::ExtendedFields& model = textio_test::MODEL_POWERS_OF_TEN[i];
    EXPECT_EQ(table.sign, model.sign) << "entry " << i;
    EXPECT_EQ(table.biased_exponent, model.biased_exponent) << "entry " << i;
    EXPECT_EQ(table.significand, model.significand) << "entry " << i;
  }
}

TEST(FormatReal, AgreesWithExactModel) {
  std::size_t mismatches = 0;
  for (const textio_test::GeneratedCase& c : textio_test::GENERATED_CASES) {
    const textio::RealText text =
        textio::format_real(runtime::extended_from_fields(c.value), c.width, c.decimals);
    const std::string got(text.chars, text.length);
    if (got == c.text) continue;
    // The first few in full; the rest only counted.
    if (++mismatches <= 10) {
      ADD_FAILURE() << std::hex << "fields " << c.value.sign << " " << c.value.biased_exponent
                    << " " << c.value.significand << std::dec << " w" << c.width << " d"
                    << c.decimals << ": got \"" << got << "\", model \"" << c.text << "\"";
    }
  }
  EXPECT_EQ(mismatches, 0u) << "of " << std::size(textio_test::GENERATED_CASES) << " cases";
}

}  // namespace
