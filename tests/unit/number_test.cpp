// One free-form number token: the character check, the accepted form and the
// conversion through double to float.
#include "input/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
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
    EXPECT_TRUE(same_float(result.value, c.value))
        << result.value << " (want " << c.value << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ConvertNumber,
    testing::Values(
        NumberCase{"80", ok, 80}, NumberCase{"80.", ok, 80},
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
        NumberCase{"-0.000E5", ok, -0.0F}, NumberCase{"0E999999999999", ok, 0.0F}));

INSTANTIATE_TEST_SUITE_P(
    CharacterCheck, ConvertNumber,
    testing::Values(
        NumberCase{"", syntax}, NumberCase{"-", syntax}, NumberCase{".", syntax},
        NumberCase{"600x", syntax}, NumberCase{"six", syntax},
        NumberCase{"80;4", syntax}, NumberCase{std::string("8\0", 2), syntax},
        NumberCase{"1.2.3", syntax}, NumberCase{"1E2E3", syntax},
        NumberCase{"1ED", syntax}, NumberCase{"E5", syntax}, NumberCase{".E5", syntax},
        NumberCase{"+-1", syntax}, NumberCase{"1E+-2", syntax},
        NumberCase{"1+E2", syntax}, NumberCase{"-E2", syntax},
        NumberCase{"1E+", syntax}, NumberCase{"1-", syntax},
        NumberCase{"4\r", syntax}));

INSTANTIATE_TEST_SUITE_P(
    AcceptedForm, ConvertNumber,
    testing::Values(
        NumberCase{"1E2.5", conversion}, NumberCase{"1+2+3", conversion},
        NumberCase{"6+2.5", conversion}, NumberCase{"1+.5", conversion},
        NumberCase{"1E2-3", conversion},
        // A mantissa needs a digit: a sign after a lone period is no exponent.
        NumberCase{".-5", conversion}));

INSTANTIATE_TEST_SUITE_P(
    SinglePrecisionRange, ConvertNumber,
    testing::Values(
        NumberCase{"3.4028235E38", ok, largest},
        // Below the midpoint to 2**128 it still rounds to the largest float.
        NumberCase{"3.40282356E38", ok, largest},
        NumberCase{"3.40282357E38", conversion}, NumberCase{"-3.40282357E38", conversion},
        NumberCase{"1E39", conversion}, NumberCase{"1E309", conversion},
        NumberCase{"1E99999999999999999999999", conversion},
        NumberCase{"1.5E-45", ok, smallest_subnormal},
        NumberCase{"-1.5E-45", ok, -smallest_subnormal},
        NumberCase{"1E-40", ok, 1E-40F},
        // Half the smallest subnormal is about 7.00649232E-46.
        NumberCase{"7.0064924E-46", ok, smallest_subnormal},
        NumberCase{"7.0064923E-46", ok, 0.0F}, NumberCase{"-7.0064923E-46", ok, -0.0F},
        NumberCase{"1E-99999999999999999999999", ok, 0.0F}));

// 2**60 + 2**36 + 2**7 lies halfway between two doubles; the even one,
// 2**60 + 2**36, lies halfway between the floats 2**60 and 2**60 + 2**37.
// The value that counts is the float rounding of the double rounding, and
// only 27 significant digits take part in it.
const float two_to_60 = 1152921504606846976.0F;
const float next_after_two_to_60 = 1152921642045800448.0F;

INSTANTIATE_TEST_SUITE_P(
    SignificantDigits, ConvertNumber,
    testing::Values(
        NumberCase{"1152921573326323840", ok, two_to_60},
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

TEST(EndsNumber, AtSeparatorsParenthesisAndAsterisk) {
  for (const char c : std::string(" \t,/)*")) EXPECT_TRUE(ends_number(c)) << int(c);
  for (const char c : std::string("0.E+-;(\r'\"")) EXPECT_FALSE(ends_number(c)) << int(c);
  EXPECT_FALSE(ends_number('\0'));
}

}  // namespace
