// format_fixed: tables of fields that people read in the report, then sweeps
// of many floats against a reference that takes its digits from the C
// library's printf and lays them out by the field's rules.
#include "report/format_fixed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct FieldCase {
  float value;
  int width;
  int decimals;
  const char* field;
};

void expect_fields(const std::vector<FieldCase>& cases) {
  for (const FieldCase& c : cases) {
    EXPECT_EQ(format_fixed(c.value, c.width, c.decimals), c.field)
        << "value " << c.value << " (bits 0x" << std::hex << std::bit_cast<std::uint32_t>(c.value)
        << std::dec << ") in " << c.width << "/" << c.decimals;
  }
}

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

constexpr float inf = std::numeric_limits<float>::infinity();

// The significant digits of the smallest float, 2^-149, after 44 zeros.
const std::string true_min_digits =
    "140129846432481707092372958328991613128026194187651577175706828388979108268586060148663818"
    "836212158203125";

TEST(FormatFixed, RoundsTheStoredValueHalfToEven) {
  expect_fields({
      {2.125f, 7, 2, "   2.12"},  // exactly halfway: to the even digit
      {2.375f, 7, 2, "   2.38"},
      {80.25f, 7, 1, "   80.2"},
      {80.75f, 7, 1, "   80.8"},
      {80.35f, 7, 1, "   80.3"},  // stored just below 80.35
      {0.15f, 7, 1, "    0.2"},   // stored just above 0.15
      {2.675f, 7, 2, "   2.67"},  // stored just below 2.675
      {0.5f, 4, 0, "  0."},       // halfway between 0 and 1
      {1.5f, 4, 0, "  2."},
      {2.5f, 4, 0, "  2."},
      {-2.5f, 4, 0, " -2."},
      {9.95f, 7, 1, "    9.9"},  // stored just below 9.95
      {9.96f, 7, 1, "   10.0"},  // carry into a new integer digit
      {0.96f, 7, 1, "    1.0"},
      {999.995f, 7, 2, " 999.99"},  // stored just below 999.995
      {137.99051f, 8, 1, "   138.0"},
      {55.539764f, 7, 1, "   55.5"},
  });
}

TEST(FormatFixed, ShowsTheExactStoredDigitsWhenDecimalsAreMany) {
  expect_fields({
      {0.1f, 32, 30, "0.100000001490116119384765625000"},
      {1e-7f, 46, 43, " 0.0000001000000011686097423080354928970336914"},
      {FLT_MAX, 41, 0, " 340282346638528859811704183484516925440."},
      {-FLT_MAX, 42, 1, "-340282346638528859811704183484516925440.0"},
  });
  EXPECT_EQ(format_fixed(FLT_TRUE_MIN, 151, 149), "0." + std::string(44, '0') + true_min_digits);
  EXPECT_EQ(format_fixed(FLT_MAX, 40, 1), std::string(40, '*'));
  EXPECT_EQ(format_fixed(-FLT_TRUE_MIN, 153, 150),
            "-0." + std::string(44, '0') + true_min_digits + "0");
  // The 149th decimal is a 5 with nothing behind it: a tie, kept at the even 2.
  EXPECT_EQ(format_fixed(-FLT_TRUE_MIN, 151, 148),
            "-0." + std::string(44, '0') + true_min_digits.substr(0, 104));
  EXPECT_EQ(format_fixed(-FLT_TRUE_MIN, 48, 44), "  0." + std::string(44, '0'));
  EXPECT_EQ(format_fixed(FLT_TRUE_MIN, 3, 44), "***");
  EXPECT_EQ(format_fixed(FLT_TRUE_MIN, 48, 45), " 0." + std::string(44, '0') + "1");
}

TEST(FormatFixed, WritesMinusOnlyForNegativeValuesThatStayNonzero) {
  expect_fields({
      {-0.5f, 6, 2, " -0.50"},
      {-0.004f, 7, 2, "   0.00"},
      {-0.005f, 7, 2, "   0.00"},  // stored just above -0.005
      {-0.0f, 7, 1, "    0.0"},
      {-0.0f, 1, 0, "."},
      {-0.05f, 7, 1, "   -0.1"},  // stored just beyond -0.05
      {-0.5f, 3, 0, " 0."},       // halfway, to the even zero
      {-FLT_TRUE_MIN, 7, 2, "   0.00"},
      {-1e-30f, 3, 0, " 0."},
      {-0.006f, 7, 2, "  -0.01"},
  });
}

TEST(FormatFixed, ShowsAsterisksWhenTheNumberNeedsMoreThanTheWidth) {
  expect_fields({
      {-99.99f, 6, 2, "-99.99"},  // fills the field exactly
      {-100.0f, 6, 2, "******"},
      {-100.0f, 7, 2, "-100.00"},
      {999.99f, 6, 2, "999.99"},
      {1000.0f, 6, 2, "******"},
      {99999.9f, 7, 1, "99999.9"},
      {99999.96f, 7, 1, "*******"},  // rounds to 100000.0
      {-9999.9f, 7, 1, "-9999.9"},
      {-10000.0f, 7, 1, "*******"},
      {999999.9f, 8, 1, "999999.9"},
      {123456.0f, 7, 1, "*******"},
      {123456.0f, 8, 1, "123456.0"},
      {5.0f, 1, 0, "*"},
      {5.0f, 2, 0, "5."},
  });
}

TEST(FormatFixed, PutsTheLeadingZeroOnlyWhenThereIsRoomForIt) {
  expect_fields({
      {0.5f, 7, 2, "   0.50"},
      {0.5f, 4, 2, "0.50"},
      {0.5f, 3, 2, ".50"},  // length needed equals the width
      {0.5f, 2, 2, "**"},
      {-0.5f, 5, 2, "-0.50"},
      {-0.5f, 4, 2, "-.50"},
      {-0.5f, 3, 2, "***"},
      {0.0f, 1, 0, "."},
      {0.0f, 2, 0, "0."},
      {0.0f, 3, 0, " 0."},
      {0.04f, 2, 1, ".0"},
  });
}

TEST(FormatFixed, ShowsNaNOfAnySignAndPayload) {
  const float quiet = std::numeric_limits<float>::quiet_NaN();
  for (float not_a_number :
       {quiet, -quiet, from_bits(0x7F800001), from_bits(0xFFFFFFFF), from_bits(0x7FC12345)}) {
    expect_fields({
        {not_a_number, 7, 1, " NaN   "},
        {not_a_number, 8, 1, " NaN    "},
        {not_a_number, 6, 2, " NaN  "},
        {not_a_number, 4, 0, " NaN"},
        {not_a_number, 3, 2, "***"},
        {not_a_number, 1, 0, "*"},
    });
  }
}

TEST(FormatFixed, ShowsInfinityOnlyWhenTheWordFits) {
  expect_fields({
      {inf, 9, 0, " Infinity"},
      {inf, 12, 3, " Infinity   "},
      {inf, 8, 1, "********"},
      {inf, 7, 1, "*******"},
      {-inf, 10, 2, " -Infinity"},
      {-inf, 11, 0, " -Infinity "},
      {-inf, 9, 1, "*********"},
      {-inf, 6, 2, "******"},
  });
}

// ---- The reference: the C library's digits, with the field's rules. ----

// The field rules applied to rounded digits: `integer` has no leading zeros
// (empty for zero) and `fraction` exactly d digits.
std::string reference_layout(bool negative, const std::string& integer, const std::string& fraction,
                             int width) {
  const bool zero = integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
  const std::string sign = negative && !zero ? "-" : "";
  std::string body = sign + integer + "." + fraction;
  if (body.size() > static_cast<std::size_t>(width)) return std::string(width, '*');
  if (integer.empty() && body.size() < static_cast<std::size_t>(width))
    body = sign + "0." + fraction;
  return std::string(width - body.size(), ' ') + body;
}

std::string reference_special(float value, int width) {
  std::string word = std::isnan(value) ? " NaN" : value < 0 ? " -Infinity" : " Infinity";
  if (word.size() > static_cast<std::size_t>(width)) return std::string(width, '*');
  return word + std::string(width - word.size(), ' ');
}

// The digits come from printf's %.*f on the float's exact value, held
// exactly in a double: glibc expands the exact binary value and rounds it
// half to even, for any number of decimals (in the default rounding mode
// and the C locale, as tests run). The sign is left to the field's rules.
std::string reference_field(float value, int width, int decimals) {
  if (!std::isfinite(value)) return reference_special(value, width);
  // A float has at most 39 integer digits.
  std::vector<char> text(static_cast<std::size_t>(decimals) + 48);
  const double magnitude = std::fabs(static_cast<double>(value));
  const int length = std::snprintf(text.data(), text.size(), "%.*f", decimals, magnitude);
  const std::string digits(text.data(), static_cast<std::size_t>(std::max(length, 0)));
  const std::size_t point = digits.find('.');  // none when decimals is 0
  std::string integer = digits.substr(0, point);
  if (integer == "0") integer.clear();
  const std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  return reference_layout(std::signbit(value), integer, fraction, width);
}

// The reference checked on known fields, so that a wrong reference cannot
// hide a wrong field.
TEST(FormatFixedReference, AgreesWithTheTables) {
  const std::vector<FieldCase> cases = {
      {2.125f, 7, 2, "   2.12"},
      {80.35f, 7, 1, "   80.3"},
      {0.15f, 7, 1, "    0.2"},
      {-0.005f, 7, 2, "   0.00"},
      {-0.05f, 7, 1, "   -0.1"},
      {0.5f, 3, 2, ".50"},
      {-0.5f, 4, 2, "-.50"},
      {99999.96f, 7, 1, "*******"},
      {9.96f, 7, 1, "   10.0"},
      {0.5f, 4, 0, "  0."},
      {1.5f, 4, 0, "  2."},
      {-0.5f, 3, 0, " 0."},
      {-0.0f, 1, 0, "."},
      {5.0f, 1, 0, "*"},
      {FLT_MAX, 41, 0, " 340282346638528859811704183484516925440."},
      {0.1f, 32, 30, "0.100000001490116119384765625000"},
  };
  for (const FieldCase& c : cases)
    EXPECT_EQ(reference_field(c.value, c.width, c.decimals), c.field) << c.value;
  // The smallest float to its last digit, and its tie at 148 decimals.
  EXPECT_EQ(reference_field(FLT_TRUE_MIN, 151, 149), "0." + std::string(44, '0') + true_min_digits);
  EXPECT_EQ(reference_field(-FLT_TRUE_MIN, 151, 148),
            "-0." + std::string(44, '0') + true_min_digits.substr(0, 104));
}

// ---- Sweeps. ----

// Stops a sweep after a few mismatches, so one fault does not flood the log.
class MismatchLog {
 public:
  bool check(float value, int width, int decimals, const std::string& expected) {
    ++checked_;
    const std::string field = format_fixed(value, width, decimals);
    if (field == expected) return true;
    ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value) << std::dec
                  << " (" << value << ") in " << width << "/" << decimals << ": got \"" << field
                  << "\", expected \"" << expected << "\"";
    return ++mismatches_ < 10;
  }
  long long checked() const { return checked_; }

 private:
  long long checked_ = 0;
  int mismatches_ = 0;
};

TEST(FormatFixedSweep, EveryFloatFrom80To81InTheSpeedField) {
  MismatchLog log;
  const std::uint32_t first = std::bit_cast<std::uint32_t>(80.0f);
  const std::uint32_t last = std::bit_cast<std::uint32_t>(81.0f);
  for (std::uint32_t bits = first; bits < last; ++bits) {
    const float value = from_bits(bits);
    if (!log.check(value, 7, 1, reference_field(value, 7, 1))) return;
  }
  RecordProperty("checked", std::to_string(log.checked()));
}

TEST(FormatFixedSweep, EveryFloatNearTheFieldLimits) {
  MismatchLog log;
  for (float limit : {99999.95f, 999999.95f, 9999.995f, 999.995f, -9999.95f, -999.995f, -99.995f,
                      0.05f, -0.05f, 0.005f, -0.005f}) {
    const std::uint32_t centre = std::bit_cast<std::uint32_t>(limit);
    for (std::uint32_t bits = centre - 500; bits < centre + 500; ++bits) {
      const float value = from_bits(bits);
      for (int width = 6; width <= 8; ++width)
        for (int decimals = 1; decimals <= 2; ++decimals)
          if (!log.check(value, width, decimals, reference_field(value, width, decimals))) return;
    }
  }
  RecordProperty("checked", std::to_string(log.checked()));
}

TEST(FormatFixedSweep, ExactHalfwayValuesGoToTheEvenDigit) {
  // An odd multiple of 2^-(d+1) lies exactly halfway between two numbers
  // with d decimals.
  MismatchLog log;
  for (int decimals = 0; decimals <= 12; ++decimals) {
    for (std::uint32_t odd = 1; odd < 4000; odd += 2) {
      const float value = std::ldexp(static_cast<float>(odd), -(decimals + 1));
      for (float signed_value : {value, -value})
        if (!log.check(signed_value, 30, decimals, reference_field(signed_value, 30, decimals)))
          return;
    }
  }
  RecordProperty("checked", std::to_string(log.checked()));
}

TEST(FormatFixedSweep, FloatsNearestToDecimalHalfwayPoints) {
  // x.x5 and its kin are not representable; the floats around each must
  // round by which side of the halfway point they are stored on.
  MismatchLog log;
  for (int decimals = 1; decimals <= 6; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    for (int n = 0; n < 2000; ++n) {
      const double halfway = (n * 7919 % 100000000 + 0.5) / scale;
      const float nearest = static_cast<float>(halfway);
      for (float value = std::nextafter(std::nextafter(nearest, 0.0f), 0.0f),
                 end = std::nextafter(std::nextafter(nearest, inf), inf);
           value <= end; value = std::nextafter(value, inf))
        if (!log.check(value, 16, decimals, reference_field(value, 16, decimals))) return;
    }
  }
  RecordProperty("checked", std::to_string(log.checked()));
}

TEST(FormatFixedSweep, RandomBitPatternsAtRandomWidths) {
  MismatchLog log;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> width_of(1, 50);
  std::uniform_int_distribution<int> decimals_of(0, 40);
  for (int i = 0; i < 100000; ++i) {
    const float value = from_bits(static_cast<std::uint32_t>(random()));
    const int width = width_of(random);
    const int decimals = decimals_of(random);
    if (!log.check(value, width, decimals, reference_field(value, width, decimals))) return;
  }
  RecordProperty("checked", std::to_string(log.checked()));
}

TEST(FormatFixedSweep, EveryBinadeWithManyDecimals) {
  MismatchLog log;
  std::mt19937 random(7);
  for (std::uint32_t biased = 0; biased < 255; ++biased) {
    const auto any_mantissa = [&] { return static_cast<std::uint32_t>(random() & 0x7FFFFF); };
    for (std::uint32_t mantissa : {0u, 1u, 0x7FFFFFu, any_mantissa(), any_mantissa()}) {
      const float magnitude = from_bits(biased << 23 | mantissa);
      for (float value : {magnitude, -magnitude}) {
        for (int decimals : {0, 1, 2, 7, 21, 46, 100, 148, 149, 170}) {
          for (int width : {1, 9, 200}) {
            if (!log.check(value, width, decimals, reference_field(value, width, decimals))) return;
          }
        }
      }
    }
  }
  RecordProperty("checked", std::to_string(log.checked()));
}

}  // namespace
