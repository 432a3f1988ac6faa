// One free-form number token: the character check, the accepted form and the
// conversion through double to float.
#include "input/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

struct NumberCase {
  std::string token;
  NumberFailure failure;
  float value = 0;
};

void PrintTo(const NumberCase& c, std::ostream* out) { *out << '"' << c.token << '"'; }

// Bitwise, so that -0 and +0 and the subnormals are told apart.
bool same_float(float a, float b) {
  std::uint32_t bits_a = 0, bits_b = 0;
  std::memcpy(&bits_a, &a, sizeof a);
  std::memcpy(&bits_b, &b, sizeof b);
  return bits_a == bits_b;
}

constexpr NumberFailure ok = NumberFailure::none;
constexpr NumberFailure syntax = NumberFailure::syntax;
constexpr NumberFailure conversion = NumberFailure::conversion;

const float smallest_subnormal = std::numeric_limits<float>::denorm_min();
const float largest = std::numeric_limits<float>::max();

class ConvertNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ConvertNumber, GivesValueOrFailure) {
  const NumberCase& c = GetParam();
  const NumberResult result = convert_number(c.token);
  ASSERT_EQ(result.failure, c.failure);
  if (c.failure == ok) {
    EXPECT_TRUE(same_float(result.value, c.value)) << result.value << " (want " << c.value << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ConvertNumber,
                         testing::Values(NumberCase{"80", ok, 80}, NumberCase{"80.", ok, 80},
                                         NumberCase{".4E1", ok, 4}, NumberCase{"8E1", ok, 80},
                                         NumberCase{"6.0D2", ok, 600}, NumberCase{"6q2", ok, 600},
                                         NumberCase{"6d+2", ok, 600}, NumberCase{"6e-2", ok, 0.06F},
                                         NumberCase{"+4", ok, 4}, NumberCase{"-4.5", ok, -4.5F},
                                         NumberCase{"0.05", ok, 0.05F}, NumberCase{"007", ok, 7},
                                         // A sign written where the exponent letter would stand.
                                         NumberCase{"6+2", ok, 600}, NumberCase{"1-2", ok, 0.01F},
                                         NumberCase{"-1-2", ok, -0.01F},
                                         // An exponent letter alone is the exponent zero.
                                         NumberCase{"5E", ok, 5}, NumberCase{"5.d", ok, 5},
                                         NumberCase{"0", ok, 0.0F}, NumberCase{"-0", ok, -0.0F},
                                         NumberCase{"-0.000E5", ok, -0.0F},
                                         NumberCase{"0E999999999999", ok, 0.0F}));

INSTANTIATE_TEST_SUITE_P(CharacterCheck, ConvertNumber,
                         testing::Values(NumberCase{"", syntax}, NumberCase{"-", syntax},
                                         NumberCase{".", syntax}, NumberCase{"600x", syntax},
                                         NumberCase{"six", syntax}, NumberCase{"80;4", syntax},
                                         NumberCase{std::string("8\0", 2), syntax},
                                         NumberCase{"1.2.3", syntax}, NumberCase{"1E2E3", syntax},
                                         NumberCase{"1ED", syntax}, NumberCase{"E5", syntax},
                                         NumberCase{".E5", syntax}, NumberCase{"+-1", syntax},
                                         NumberCase{"1E+-2", syntax}, NumberCase{"1+E2", syntax},
                                         NumberCase{"-E2", syntax}, NumberCase{"1E+", syntax},
                                         NumberCase{"1-", syntax}, NumberCase{"4\r", syntax}));

INSTANTIATE_TEST_SUITE_P(
    AcceptedForm, ConvertNumber,
    testing::Values(NumberCase{"1E2.5", conversion}, NumberCase{"1+2+3", conversion},
                    NumberCase{"6+2.5", conversion}, NumberCase{"1+.5", conversion},
                    NumberCase{"1E2-3", conversion},
                    // A mantissa needs a digit: a sign after a lone period is no exponent.
                    NumberCase{".-5", conversion}));

INSTANTIATE_TEST_SUITE_P(
    SinglePrecisionRange, ConvertNumber,
    testing::Values(
        NumberCase{"3.4028235E38", ok, largest},
        // Below the midpoint to 2**128 it still rounds to the largest float.
        NumberCase{"3.40282356E38", ok, largest}, NumberCase{"3.40282357E38", conversion},
        NumberCase{"-3.40282357E38", conversion}, NumberCase{"1E39", conversion},
        NumberCase{"1E309", conversion}, NumberCase{"1E99999999999999999999999", conversion},
        NumberCase{"1.5E-45", ok, smallest_subnormal},
        NumberCase{"-1.5E-45", ok, -smallest_subnormal}, NumberCase{"1E-40", ok, 1E-40F},
        // Half the smallest subnormal is about 7.00649232E-46.
        NumberCase{"7.0064924E-46", ok, smallest_subnormal}, NumberCase{"7.0064923E-46", ok, 0.0F},
        NumberCase{"-7.0064923E-46", ok, -0.0F},
        NumberCase{"1E-99999999999999999999999", ok, 0.0F}));

// 2**60 + 2**36 + 2**7 lies halfway between two doubles; the even one,
// 2**60 + 2**36, lies halfway between the floats 2**60 and 2**60 + 2**37.
// The value that counts is the float rounding of the double rounding, and
// only 27 significant digits take part in it.
const float two_to_60 = 1152921504606846976.0F;
const float next_after_two_to_60 = 1152921642045800448.0F;

INSTANTIATE_TEST_SUITE_P(
    SignificantDigits, ConvertNumber,
    testing::Values(NumberCase{"1152921573326323840", ok, two_to_60},
                    NumberCase{"1152921573326323841", ok, next_after_two_to_60},
                    // The 28th significant digit is dropped.
                    NumberCase{"1152921573326323840.000000001", ok, two_to_60},
                    NumberCase{"1152921573326323840.00000001", ok, next_after_two_to_60},
                    // Leading zeros are not significant.
                    NumberCase{"000000000001152921573326323840.000000001", ok, two_to_60},
                    NumberCase{"0.0000000001152921573326323840000000001E28", ok, two_to_60},
                    // Dropped digits before the period still scale the value.
                    NumberCase{"1" + std::string(60, '0') + "E-60", ok, 1},
                    NumberCase{"1" + std::string(60, '9') + "E-60", ok, 2}));

TEST(ConvertNumber, ExactForSmallPowersOfTen) {
  // Within 15 digits and 10**22 the double is the exact quotient or product.
  EXPECT_EQ(convert_number("0.1").value, static_cast<float>(1.0 / 10.0));
  EXPECT_EQ(convert_number("123456789012345E-22").value,
            static_cast<float>(123456789012345.0 / 1e22));
  EXPECT_EQ(convert_number("3.3").value, static_cast<float>(33.0 / 10.0));
}

// The mantissa's own power of ten and the written exponent are added before
// anything is clamped, however far each goes.
TEST(ConvertNumber, MillionDigitMantissaWithMillionExponent) {
  const std::string million(1'000'000, '0');
  EXPECT_EQ(convert_number("0." + million + "8E1000002").value, 80);
  EXPECT_EQ(convert_number("8" + million + "E-999999").value, 80);
  EXPECT_EQ(convert_number("8" + million + "." + million + "E-999999").value, 80);
  EXPECT_EQ(convert_number("0." + million + million + "8E+2000002").value, 80);
  EXPECT_EQ(convert_number("8" + million + million + "E-1999999").value, 80);
  EXPECT_EQ(convert_number("0." + million + "8E1000001").value, 8);
  // Beyond: zero or too large, whatever the sizes.
  EXPECT_EQ(convert_number("0." + million + "8E999900").value, 0);
  EXPECT_EQ(convert_number("8" + million + "E-999900").failure, conversion);
  EXPECT_EQ(convert_number("8E1" + million).failure, conversion);
  EXPECT_EQ(convert_number("8E-1" + million).value, 0);
  // Zeros before the exponent's digits are no digits of it.
  EXPECT_EQ(convert_number("8E" + million + "1").value, 80);
  // A written exponent saturates long after any mantissa's power.
  EXPECT_EQ(convert_number("0." + million + "8E" + std::string(40, '9')).failure, conversion);
}

// The exact path (one double operation) must give what strtod gives. The
// tokens are written as people write them, periods and all, and strtod reads
// the same text.
TEST(ConvertNumber, ExactPathAgreesWithStrtod) {
  std::mt19937_64 random(20261222);
  const auto digits_of = [&](int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
    return digits;
  };
  int exact_ones = 0;
  for (int i = 0; i < 200'000; ++i) {
    const int integer_digits = static_cast<int>(random() % 14);
    const int fraction_digits = static_cast<int>(random() % (16 - integer_digits));
    const std::string integer = digits_of(integer_digits);
    const std::string fraction = digits_of(fraction_digits);
    const long exponent = static_cast<long>(random() % 61) - 30;
    const std::string token = (integer.empty() && fraction.empty() ? "0" : integer) + "." +
                              fraction + "E" + std::to_string(exponent);
    const double expected = std::strtod(token.c_str(), nullptr);
    const NumberResult result = convert_number(token);
    if (std::isinf(static_cast<float>(expected))) {
      ASSERT_EQ(result.failure, conversion) << token;
    } else {
      ASSERT_EQ(result.failure, ok) << token;
      ASSERT_TRUE(same_float(result.value, static_cast<float>(expected))) << token;
    }
    std::string significant = integer + fraction;
    const std::size_t first = significant.find_first_not_of('0');
    if (first == std::string::npos) continue;
    significant.erase(0, first);
    const long power = exponent - static_cast<long>(fraction.size());
    // The double itself, before its rounding to float.
    const double exact = decimal_value(significant, power);
    const double general = decimal_value_by_strtod(significant, power);
    ASSERT_EQ(exact, general) << significant << "e" << power;
    exact_ones += significant.size() <= 15 && power >= -22 && power <= 22;
  }
  EXPECT_GT(exact_ones, 50'000);  // most took the exact path
}

TEST(EndsNumber, AtSeparatorsParenthesisAndAsterisk) {
  for (const char c : std::string(" \t,/)*")) EXPECT_TRUE(ends_number(c)) << int(c);
  for (const char c : std::string("0.E+-;(\r'\"")) EXPECT_FALSE(ends_number(c)) << int(c);
  EXPECT_FALSE(ends_number('\0'));
}

}  // namespace
