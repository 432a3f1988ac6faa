// The first model stage: which highway types are recognised, the crawl
// speed per kind, and the crawl check.
#include "model/crawl_speed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "expect_math_failure.h"

namespace {

// Infinity equals itself, so it can stand as an expected result; NaN equals nothing, so the rows
// below use it only as an input.
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

constexpr std::size_t width = highway_type_width;

// The array reference accepts only a literal of exactly width characters plus its terminator; any
// other length does not compile. Passing width explicitly keeps embedded NULs, where a view built
// from the bare pointer would end at the first one.
std::string_view type_field(const char (&bytes)[width + 1]) {
  return std::string_view(bytes, width);
}

TEST(MatchHighwayType, OnlyTheThreeBlankPaddedKeywords) {
  struct Row {
    const char (&field)[width + 1];
    HighwayKind expected;
  };
  // Each rejected row departs from a keyword in one way, such as letter case, a leading blank, one
  // extra letter, a last byte that is not blank, or NULs as padding. A match must therefore weigh
  // the whole field, without trimming or folding case.
  const Row rows[] = {
      {"TWO       ", HighwayKind::two_lane},
      {"MULTI     ", HighwayKind::multilane},
      {"FREEWAY   ", HighwayKind::freeway},
      {"two       ", HighwayKind::unrecognised},
      {"Multi     ", HighwayKind::unrecognised},
      {" TWO      ", HighwayKind::unrecognised},
      {"FREEWAYS  ", HighwayKind::unrecognised},
      {"TWO      x", HighwayKind::unrecognised},
      {"TWO\0\0\0\0\0\0\0", HighwayKind::unrecognised},
      {"\xEF\xBB\xBFTWO    ", HighwayKind::unrecognised},
  };
  for (const Row& row : rows)
    EXPECT_EQ(match_highway_type(type_field(row.field)), row.expected)
        << "field \"" << std::string(row.field, width) << "\"";
  // The field as it is before anything is read.
  EXPECT_EQ(match_highway_type(std::string_view("\0\0\0\0\0\0\0\0\0\0", width)),
            HighwayKind::unrecognised);
}

struct CrawlCase {
  const char* name;
  HighwayKind kind;
  // In percent; negative on a downgrade.
  float grade;
  float expected;
};

// Failures name the row rather than dump its bytes.
void PrintTo(const CrawlCase& row, std::ostream* out) { *out << row.name; }

class CrawlSpeed : public testing::TestWithParam<CrawlCase> {};

TEST_P(CrawlSpeed, MatchesToTheLastBit) {
  const CrawlCase& c = GetParam();
  // EXPECT_EQ allows no rounding tolerance, so even reordering the arithmetic of the formula can
  // fail a row.
  EXPECT_EQ(value_of(crawl_speed_for(c.kind, c.grade)), c.expected);
}

// The row names become part of the test names, so they must be unique and hold only letters and
// digits, hence "Minus3000". The last row shows that an unrecognised kind gives 0 whatever the
// grade: the same NaN makes the other kinds fail.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CrawlSpeed,
    testing::Values(CrawlCase{"TwoLaneAt4", HighwayKind::two_lane, 4, 55.539764f},
                    CrawlCase{"TwoLaneAtItsShift", HighwayKind::two_lane, 0.6f, 95.00814f},
                    CrawlCase{"TwoLaneAt2", HighwayKind::two_lane, 2, 75.47899f},
                    CrawlCase{"TwoLaneAt6", HighwayKind::two_lane, 6, 42.16267f},
                    CrawlCase{"MultilaneAt3", HighwayKind::multilane, 3, 59.541073f},
                    CrawlCase{"FreewayAt2", HighwayKind::freeway, 2, 73.04401f},
                    CrawlCase{"FreewayAt0", HighwayKind::freeway, 0, 109.817f},
                    // The exponential stays within double; the stored float overflows.
                    CrawlCase{"TwoLaneAtMinus3000", HighwayKind::two_lane, -3000, inf},
                    CrawlCase{"UnrecognisedAt4", HighwayKind::unrecognised, 4, 0},
                    CrawlCase{"UnrecognisedAtNaN", HighwayKind::unrecognised, nan, 0}),
    [](const testing::TestParamInfo<CrawlCase>& row) { return row.param.name; });

struct CrawlFailureCase {
  const char* name;
  HighwayKind kind;
  float grade;
  MathKind expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its row
// type.
void PrintTo(const CrawlFailureCase& row, std::ostream* out) { *out << row.name; }

class CrawlSpeedFailure : public testing::TestWithParam<CrawlFailureCase> {};

TEST_P(CrawlSpeedFailure, FailsInTheExponential) {
  const CrawlFailureCase& c = GetParam();
  // The result is handed over whole, not through value_of, because here the failure itself is what
  // gets checked.
  expect_math_failure(crawl_speed_for(c.kind, c.grade), MathFunction::exp, c.expected);
}

// At -3000 the multilane exponential exceeds even a double and is reported as overflow, while the
// two-lane one above overflows only when stored as a float and gives infinity without failing.
INSTANTIATE_TEST_SUITE_P(
    Grades, CrawlSpeedFailure,
    testing::Values(CrawlFailureCase{"MultilaneAtMinus3000", HighwayKind::multilane, -3000,
                                     MathKind::overflow},
                    CrawlFailureCase{"TwoLaneNaN", HighwayKind::two_lane, nan, MathKind::domain},
                    CrawlFailureCase{"MultilaneNaN", HighwayKind::multilane, nan, MathKind::domain},
                    CrawlFailureCase{"FreewayNaN", HighwayKind::freeway, nan, MathKind::domain}),
    [](const testing::TestParamInfo<CrawlFailureCase>& row) { return row.param.name; });

struct MarginCase {
  const char* name;
  float entry_speed;
  float crawl_speed;
  bool near;
};

void PrintTo(const MarginCase& row, std::ostream* out) { *out << row.name; }

class CrawlMargin : public testing::TestWithParam<MarginCase> {};

TEST_P(CrawlMargin, NearOnlyWhenEntryLessFiveIsBelowTheCrawlSpeed) {
  const MarginCase& c = GetParam();
  // For example, 80 - 5 = 75 is below 75.47899, so near; against 55.539764 it is not.
  EXPECT_EQ(entry_near_crawl_speed(c.entry_speed, c.crawl_speed), c.near);
}

// The two rows around 60.539764 can sit one float apart because subtracting 5 is exact there: both
// speeds lie between 32 and 64, where floats are evenly spaced. For a crawl speed of zero, 4.99 -
// 5 is negative and so near, while 5 - 5 equals it and is not.
INSTANTIATE_TEST_SUITE_P(
    Margins, CrawlMargin,
    testing::Values(MarginCase{"TwoLaneAt2Entry80", 80, 75.47899f, true},
                    MarginCase{"FarAbove", 80, 55.539764f, false},
                    // The test is strict: exactly 5 km/h above goes on.
                    MarginCase{"ExactlyFiveAbove", 60.539764f, 55.539764f, false},
                    MarginCase{"JustUnderFiveAbove", std::nextafter(60.539764f, 0.0f), 55.539764f,
                               true},
                    // 33554431 lies below 2^25 but rounds to it as a float, so the margin
                    // must stay in double.
                    MarginCase{"MarginNotRoundedToFloat", 33554436, 33554432, true},
                    MarginCase{"InfiniteCrawlSpeed", 1e30f, inf, true},
                    // An unrecognised type has a crawl speed of zero.
                    MarginCase{"UnrecognisedBelowFive", 4.99f, 0, true},
                    MarginCase{"UnrecognisedAtFive", 5, 0, false}),
    [](const testing::TestParamInfo<MarginCase>& row) { return row.param.name; });

}  // namespace
