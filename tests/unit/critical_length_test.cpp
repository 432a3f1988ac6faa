// Solving the curve for a speed, and the critical length and verdict of the
// last stage, on the published figures.
#include "model/critical_length.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

#include "expect_math_failure.h"
#include "model/speed_curve.h"

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

// "TWO" at 4 %: upper, lower, midpoint, scale.
constexpr SpeedCurve two_lane_at_4{127.16829f, 55.57528f, 0.20701678f, 0.4184038f};
// A downgrade's curve, rising from upper_speed to lower_speed.
constexpr SpeedCurve rising{100, 120, 0.5f, 0.3f};

struct PositionCase {
  const char* name;
  SpeedCurve curve;
  double speed;
  std::optional<float> expected;
};

// Failures name the row rather than dump its bytes.
void PrintTo(const PositionCase& row, std::ostream* out) { *out << row.name; }

class CurvePosition : public testing::TestWithParam<PositionCase> {};

TEST_P(CurvePosition, MatchesToTheLastBit) {
  const PositionCase& c = GetParam();
  EXPECT_EQ(value_of(curve_position(c.curve, c.speed)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, CurvePosition,
    testing::Values(PositionCase{"TwoLaneAt80", two_lane_at_4, 80, 0.48237923f},
                    PositionCase{"TwoLaneAt75", two_lane_at_4, 75, 0.62036973f},
                    // Dividing by zero gives a ratio of minus infinity.
                    PositionCase{"AtUpperSpeed", two_lane_at_4, 127.16829f, std::nullopt},
                    PositionCase{"AboveUpperSpeed", two_lane_at_4, 150, std::nullopt},
                    // The ratio is exactly zero, which is not above zero.
                    PositionCase{"AtLowerSpeed", two_lane_at_4, 55.57528f, std::nullopt},
                    PositionCase{"BelowLowerSpeed", two_lane_at_4, double(60.56f) - 5,
                                 std::nullopt},
                    PositionCase{"AllZeroCurve", SpeedCurve{}, 80, std::nullopt},
                    // A ratio of plus infinity puts the speed infinitely far back.
                    PositionCase{"RisingCurveAtUpperSpeed", rising, 100, -inf}),
    [](const testing::TestParamInfo<PositionCase>& row) { return row.param.name; });

TEST(CurvePositionFailure, NaNRatioFailsInTheLogarithm) {
  // 0 / 0: the all-zero curve of an unrecognised type at speed zero.
  expect_math_failure(curve_position(SpeedCurve{}, 0), MathFunction::log, MathKind::domain);
  expect_math_failure(critical_length_for(SpeedCurve{}, 0, 600), MathFunction::log,
                      MathKind::domain);
}

CriticalLength stage(HighwayKind kind, float entry_speed, float grade, float grade_length) {
  return value_of(
      critical_length_for(value_of(speed_curve_for(kind, grade)), entry_speed, grade_length));
}

struct VerdictCase {
  const char* name;
  HighwayKind kind;
  float entry_speed;
  float grade;
  float critical_length;
};

void PrintTo(const VerdictCase& row, std::ostream* out) { *out << row.name; }

class VerdictAt : public testing::TestWithParam<VerdictCase> {};

// A grade as long as the critical length is not level, one a float shorter
// is; together the two pin the critical length to the last bit.
TEST_P(VerdictAt, TurnsExactlyAtTheCriticalLength) {
  const VerdictCase& c = GetParam();
  const float length = c.critical_length;
  const CriticalLength at = stage(c.kind, c.entry_speed, c.grade, length);
  EXPECT_EQ(at.verdict, Verdict::not_level);
  EXPECT_EQ(at.critical_length, length);
  const CriticalLength shorter =
      stage(c.kind, c.entry_speed, c.grade, std::nextafter(length, 0.0f));
  EXPECT_EQ(shorter.verdict, Verdict::level);
  EXPECT_EQ(shorter.critical_length, length);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerdictAt,
    testing::Values(VerdictCase{"TwoLane80At4", HighwayKind::two_lane, 80, 4, 137.99051f},
                    VerdictCase{"TwoLane100At1", HighwayKind::two_lane, 100, 1, 652.695f},
                    VerdictCase{"Multilane100At3", HighwayKind::multilane, 100, 3, 168.1444f},
                    VerdictCase{"Freeway110At5", HighwayKind::freeway, 110, 5, 92.85109f},
                    VerdictCase{"Freeway120At0", HighwayKind::freeway, 120, 0, 1167.2133f}),
    [](const testing::TestParamInfo<VerdictCase>& row) { return row.param.name; });

TEST(NoSolution, NamesTheSpeedTheCurveNeverReaches) {
  struct Row {
    HighwayKind kind;
    float entry_speed;
    float grade;
    Verdict verdict;
  };
  const Row rows[] = {
      // Above upper_speed, and exactly at it (a ratio of minus infinity).
      {HighwayKind::two_lane, 150, 4, Verdict::no_solution_r1},
      {HighwayKind::two_lane, 127.16829f, 4, Verdict::no_solution_r1},
      // 55.56 is below lower_speed 55.57528.
      {HighwayKind::two_lane, 60.56f, 4, Verdict::no_solution_r2},
      // Four zeros: the ratio is 0 / 80 - 1.
      {HighwayKind::unrecognised, 80, 4, Verdict::no_solution_r1},
  };
  for (const Row& row : rows)
    EXPECT_EQ(stage(row.kind, row.entry_speed, row.grade, 600).verdict, row.verdict)
        << "entry speed " << row.entry_speed;
}

}  // namespace
