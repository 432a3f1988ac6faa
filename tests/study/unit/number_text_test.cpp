// Number text: which cells are numbers, that their values are gradecheck's,
// and that written floats read back to themselves.
#include "study/common/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "input/number.h"

namespace {

class PlainNumbers : public testing::TestWithParam<const char*> {};

// The value is the one gradecheck's own conversion gives the same token.
TEST_P(PlainNumbers, ConvertAsGradecheckDoes) {
  const NumberText parsed = parse_number_text(GetParam());
  ASSERT_EQ(parsed.status, NumberTextStatus::ok);
  const NumberResult gradecheck = convert_number(GetParam());
  ASSERT_EQ(gradecheck.failure, NumberFailure::none);
  EXPECT_EQ(std::memcmp(&parsed.value, &gradecheck.value, sizeof(float)), 0);
}

INSTANTIATE_TEST_SUITE_P(Tokens, PlainNumbers,
                         testing::Values("80", "4.5", "-2", "+3", "6e2", "6E+2", "1.5e-3", ".5",
                                         "5.", "-0", "0.1", "80.35", "3.4028235e38",
                                         "1e-45", "1e-50", "0000012", "1234567890123456789012345678901"));

TEST(NumberText, ValuesOfNote) {
  EXPECT_EQ(parse_number_text("6e2").value, 600.0f);
  EXPECT_TRUE(std::signbit(parse_number_text("-0").value));
  // Below half the smallest subnormal: zero, which is no failure.
  EXPECT_EQ(parse_number_text("1e-50").status, NumberTextStatus::ok);
  EXPECT_EQ(parse_number_text("1e-50").value, 0.0f);
}

struct RefusedCase {
  const char* text;
  NumberTextStatus status;
};

class RefusedNumbers : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedNumbers, AreNotNumbers) {
  EXPECT_EQ(parse_number_text(GetParam().text).status, GetParam().status) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, RefusedNumbers,
    testing::Values(
        // Words and blanks, and the forms only gradecheck's free-form input
        // knows (D and Q exponents, a sign for the exponent letter, an
        // exponent letter alone).
        RefusedCase{"four", NumberTextStatus::not_a_number},
        RefusedCase{"", NumberTextStatus::not_a_number},
        RefusedCase{" 80", NumberTextStatus::not_a_number},
        RefusedCase{"80 ", NumberTextStatus::not_a_number},
        RefusedCase{"6D2", NumberTextStatus::not_a_number},
        RefusedCase{"6q2", NumberTextStatus::not_a_number},
        RefusedCase{"6+2", NumberTextStatus::not_a_number},
        RefusedCase{"6e", NumberTextStatus::not_a_number},
        RefusedCase{"6e+", NumberTextStatus::not_a_number},
        RefusedCase{"e5", NumberTextStatus::not_a_number},
        RefusedCase{".", NumberTextStatus::not_a_number},
        RefusedCase{"-", NumberTextStatus::not_a_number},
        RefusedCase{"--1", NumberTextStatus::not_a_number},
        RefusedCase{"1.2.3", NumberTextStatus::not_a_number},
        RefusedCase{"1,5", NumberTextStatus::not_a_number},
        RefusedCase{"0x10", NumberTextStatus::not_a_number},
        RefusedCase{"inf", NumberTextStatus::not_a_number},
        RefusedCase{"nan", NumberTextStatus::not_a_number},
        RefusedCase{"1e39", NumberTextStatus::out_of_range},
        RefusedCase{"-3.5e38", NumberTextStatus::out_of_range},
        RefusedCase{"1e999999999", NumberTextStatus::out_of_range}));

TEST(NumberText, ANulByteIsNoNumber) {
  EXPECT_EQ(parse_number_text(std::string_view("8\0", 2)).status, NumberTextStatus::not_a_number);
}

TEST(ShortestText, KnownFigures) {
  EXPECT_EQ(shortest_text(55.539764f), "55.539764");
  EXPECT_EQ(shortest_text(600.0f), "600");
  EXPECT_EQ(shortest_text(-0.0f), "-0");
  EXPECT_EQ(shortest_text(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(shortest_text(1e20f), "1e+20");
}

// Over floats of every magnitude: the text reads back to the same float,
// through this module's own reader too, and fits the stated room.
TEST(ShortestText, ReadsBackToTheSameFloat) {
  std::mt19937 random(14);
  for (int i = 0; i < 200000; ++i) {
    const auto bits = static_cast<std::uint32_t>(random());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = shortest_text(value);
    ASSERT_LE(text.size(), shortest_float_chars);
    float back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    const NumberText parsed = parse_number_text(text);
    ASSERT_EQ(parsed.status, NumberTextStatus::ok) << text;
    ASSERT_EQ(std::memcmp(&parsed.value, &value, sizeof value), 0) << text;
  }
}

// The memo answers what the conversion answers, with tokens that share
// slots and replace each other.
TEST(NumberMemo, GivesWhatTheConversionGives) {
  NumberMemo memo;
  std::mt19937 random(15);
  const std::string alphabet = "0123456789.-+eE x";
  for (int i = 0; i < 200000; ++i) {
    std::string token;
    const std::size_t length = random() % 18;
    for (std::size_t k = 0; k < length; ++k) token += alphabet[random() % alphabet.size()];
    const NumberText direct = parse_number_text(token);
    const NumberText remembered = memo.parse(token);
    ASSERT_EQ(remembered.status, direct.status) << token;
    ASSERT_EQ(std::memcmp(&remembered.value, &direct.value, sizeof(float)), 0) << token;
    ASSERT_EQ(memo.parse(token).status, direct.status) << token;
  }
}

TEST(RoundedText, TrimsAndNeverShowsMinusZero) {
  EXPECT_EQ(rounded_text(2.50), "2.5");
  EXPECT_EQ(rounded_text(2.0), "2");
  EXPECT_EQ(rounded_text(-0.001), "0");
  EXPECT_EQ(rounded_text(1234.5678), "1234.57");
  EXPECT_EQ(rounded_text(0.125, 2), "0.12");  // the exact binary value, half to even
  EXPECT_EQ(rounded_text(1e3, 0), "1000");
  EXPECT_EQ(rounded_text(1e21), "1000000000000000000000");
}

}  // namespace
