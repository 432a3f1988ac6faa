// Number text: which cells are numbers, that their values are gradecheck's,
// the shortest texts of floats and doubles and that they read back, the
// memo, and the rounded figures of pictures and summaries.
#include "study/common/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>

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
                                         "5.", "-0", "0.1", "80.35", "3.4028235e38", "1e-45",
                                         "1e-50", "0000012", "1234567890123456789012345678901"));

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

INSTANTIATE_TEST_SUITE_P(Tokens, RefusedNumbers,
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

// The shortest text of a float, where more digits would also read back:
// 0.1f is 0.100000001 to nine digits.
TEST(ShortestText, WritesTheFewestDigitsThatReadBack) {
  const std::pair<float, const char*> cases[] = {
      {55.539764f, "55.539764"},
      {0.1f, "0.1"},
      {600.0f, "600"},
      {80.35f, "80.35"},
      {-0.0f, "-0"},
      {1e20f, "1e+20"},
      {1e-45f, "1e-45"},  // the smallest subnormal
      {3.4028235e38f, "3.4028235e+38"},
      {-1.1754944e-38f, "-1.1754944e-38"},  // among the longest
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(shortest_text(value), text) << text;
}

// What the study writes for a case, gradecheck reads back to the same
// float, over floats of every magnitude; the text fits the stated room.
TEST(ShortestText, ReadsBackThroughTheCaseReader) {
  std::mt19937 random(14);
  for (int i = 0; i < 200000; ++i) {
    const auto bits = static_cast<std::uint32_t>(random());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = shortest_text(value);
    ASSERT_LE(text.size(), shortest_float_chars);
    const NumberText parsed = parse_number_text(text);
    ASSERT_EQ(parsed.status, NumberTextStatus::ok) << text;
    ASSERT_EQ(std::memcmp(&parsed.value, &value, sizeof value), 0) << text;
  }
}

TEST(ShortestText, AppendsAfterWhatIsThereAndNothingForNoValue) {
  std::string row = "a,";
  append_shortest(row, std::nullopt);
  EXPECT_EQ(row, "a,");
  append_shortest(row, 4.5f);
  EXPECT_EQ(row, "a,4.5");
  char field[shortest_float_chars];
  EXPECT_EQ(std::string(field, append_shortest(field, -2.0f)), "-2");
}

// The study's own numbers are doubles: written to the last digit a double
// needs, and read back by parse_decimal to the same double.
TEST(DecimalText, WritesDoublesThatReadBack) {
  EXPECT_EQ(decimal_text(1235), "1235");
  EXPECT_EQ(decimal_text(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(decimal_text(1.5e300), "1.5e+300");
  EXPECT_EQ(decimal_text(-0.0), "-0");
  std::mt19937_64 random(16);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = decimal_text(value);
    const std::optional<double> back = parse_decimal(text);
    ASSERT_TRUE(back) << text;
    ASSERT_EQ(std::memcmp(&*back, &value, sizeof value), 0) << text;
  }
}

TEST(DecimalText, ReadsPlainDecimalsOnly) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"1235", 1235},
      {"-4.5", -4.5},
      {"+64.980", 64.98},
      {"1.2e3", 1200},
      {"5.", 5},
      {".25", 0.25},
      {"7E-1", 0.7},
      {"0.1", 0.1},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"+-1", std::nullopt},
      {"1.2.3", std::nullopt},
      {"12+35", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1e400", std::nullopt},
      {"1,5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_decimal(c.text), c.value) << '"' << c.text << '"';
}

// The short path takes plain decimals of at most 15 digits and declines
// the rest; what it takes it converts to the very float of the full
// conversion, ties and tiny values included.
TEST(ShortDecimal, GivesTheFullConversionsFloatOrDeclines) {
  const char* const taken[] = {"80",
                               "-4.5",
                               "+64.980",
                               "5.",
                               ".25",
                               "0",
                               "-0",
                               "-.0",
                               "000000000000007",
                               "0.1",
                               "4.50",
                               "999999999999999",
                               "0.00000000000001",
                               "33554431",
                               "16777217",
                               "0.3000000000000",
                               "1.00000005960464",
                               "3.4028235"};
  for (const char* text : taken) {
    const std::optional<NumberText> fast = parse_short_decimal(text);
    const NumberText full = parse_number_text(text);
    ASSERT_TRUE(fast) << text;
    EXPECT_EQ(fast->status, NumberTextStatus::ok) << text;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fast->value), std::bit_cast<std::uint32_t>(full.value))
        << text;
  }
  const char* const declined[] = {"",
                                  "-",
                                  "+",
                                  ".",
                                  "-.",
                                  "1e2",
                                  "1E2",
                                  "6D2",
                                  "6+2",
                                  "1.2.3",
                                  "+-1",
                                  " 1",
                                  "1 ",
                                  "0x10",
                                  "inf",
                                  "nan",
                                  "1,5",
                                  "1234567890123456",
                                  "0.000000000000001",
                                  "80\r"};
  for (const char* text : declined) EXPECT_FALSE(parse_short_decimal(text)) << text;
}

// Random decimals of up to 15 digits and every place of the period, with
// long runs of 9s and 0s, against the full conversion.
TEST(ShortDecimal, AgreesWithTheFullConversionOnRandomDecimals) {
  std::mt19937_64 random(21);
  for (int i = 0; i < 300000; ++i) {
    const std::size_t digits = 1 + random() % 15;
    std::string text = random() % 2 ? "-" : "";
    const char fill = "0123456789"[random() % 10];
    for (std::size_t k = 0; k < digits; ++k)
      text += random() % 3 == 0 ? fill : static_cast<char>('0' + random() % 10);
    text.insert(text.size() - random() % (digits + 1), ".");
    const std::optional<NumberText> fast = parse_short_decimal(text);
    ASSERT_TRUE(fast) << text;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(fast->value),
              std::bit_cast<std::uint32_t>(parse_number_text(text).value))
        << text;
    // The study's doubles take the same path: the double std::from_chars
    // reads, -0 included.
    double full = 0;
    std::from_chars(text.data(), text.data() + text.size(), full);
    const std::optional<double> read = parse_decimal(text);
    ASSERT_TRUE(read) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(full)) << text;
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

// Rounded from the exact binary value, ties to even: 2.675 is stored a
// little below, 0.125 is a tie, 1.005 is stored below its tie.
TEST(RoundedText, RoundsTheBinaryValueTrimsAndNeverShowsMinusZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {2.50, 2, "2.5"},
      {2.0, 2, "2"},
      {1234.5678, 2, "1234.57"},
      {2.675, 2, "2.67"},
      {1.005, 2, "1"},
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {-0.125, 2, "-0.12"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {0.05, 1, "0.1"},
      {1e3, 0, "1000"},
      {-0.001, 2, "0"},
      {-0.0, 2, "0"},
      {-0.4, 0, "0"},
      {1e21, 2, "1000000000000000000000"},
      {std::numeric_limits<double>::quiet_NaN(), 2, "0"},
      {-std::numeric_limits<double>::infinity(), 2, "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rounded_text(c.value, c.decimals), c.text) << c.value << " to " << c.decimals;
}

}  // namespace
