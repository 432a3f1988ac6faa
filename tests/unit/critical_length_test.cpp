// Solving the curve for a speed, and the critical length and verdict the
// last stage writes, on the published figures.
#include "model/critical_length.h"

#include <gtest/gtest.h>

#include <ostream>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/speed_curve.h"
#include "captured_report.h"
#include "expect_math_failure.h"
#include "run_ended.h"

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
  EXPECT_EQ(curve_position(c.curve, c.speed), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, CurvePosition,
    testing::Values(
        PositionCase{"TwoLaneAt80", two_lane_at_4, 80, 0.48237923f},
        PositionCase{"TwoLaneAt75", two_lane_at_4, 75, 0.62036973f},
        // Dividing by zero gives a ratio of minus infinity.
        PositionCase{"AtUpperSpeed", two_lane_at_4, 127.16829f, std::nullopt},
        PositionCase{"AboveUpperSpeed", two_lane_at_4, 150, std::nullopt},
        // The ratio is exactly zero, which is not above zero.
        PositionCase{"AtLowerSpeed", two_lane_at_4, 55.57528f, std::nullopt},
        PositionCase{"BelowLowerSpeed", two_lane_at_4, double(60.56f) - 5, std::nullopt},
        PositionCase{"AllZeroCurve", SpeedCurve{}, 80, std::nullopt},
        // A ratio of plus infinity puts the speed infinitely far back.
        PositionCase{"RisingCurveAtUpperSpeed", rising, 100, -inf}),
    [](const testing::TestParamInfo<PositionCase>& row) { return row.param.name; });

TEST(CurvePositionFailure, NaNRatioEndsTheRunInTheLogarithm) {
  // 0 / 0: the all-zero curve of an unrecognised type at speed zero.
  expect_math_failure([] { curve_position(SpeedCurve{}, 0); }, "log", MathKind::domain);
}

// The lines of the stage for a case; the stage always ends the run normally.
std::vector<std::string> stage_lines(HighwayKind kind, float entry_speed,
                                     float grade, float grade_length) {
  GradeCase grade_case;
  grade_case.entry_speed = entry_speed;
  grade_case.grade = grade;
  grade_case.grade_length = grade_length;
  CapturedReport report;
  try {
    evaluate_critical_length(grade_case, speed_curve_for(kind, grade), report.writer);
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.how, RunEnded::How::stop);
  }
  return report.lines();
}

std::string free_form(std::string_view text) { return " " + std::string(text); }

struct VerdictCase {
  const char* name;
  HighwayKind kind;
  float entry_speed;
  float grade;
  float critical_length;
};

void PrintTo(const VerdictCase& row, std::ostream* out) { *out << row.name; }

class Verdict : public testing::TestWithParam<VerdictCase> {};

// A grade as long as the critical length is not level, one a float shorter
// is; together the two pin the critical length to the last bit.
TEST_P(Verdict, TurnsExactlyAtTheCriticalLength) {
  const VerdictCase& c = GetParam();
  const float length = c.critical_length;
  EXPECT_EQ(stage_lines(c.kind, c.entry_speed, c.grade, length),
            (std::vector<std::string>{
                compose_line(ReportLine::drop_distance_line, length),
                compose_line(ReportLine::at_least_line, length, length),
                free_form(not_level_text)}));
  const float shorter = std::nextafter(length, 0.0f);
  EXPECT_EQ(stage_lines(c.kind, c.entry_speed, c.grade, shorter),
            (std::vector<std::string>{
                compose_line(ReportLine::drop_distance_line, length),
                compose_line(ReportLine::shorter_line, shorter, length),
                free_form(level_text)}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Verdict,
    testing::Values(
        VerdictCase{"TwoLane80At4", HighwayKind::two_lane, 80, 4, 137.99051f},
        VerdictCase{"TwoLane100At1", HighwayKind::two_lane, 100, 1, 652.695f},
        VerdictCase{"Multilane100At3", HighwayKind::multilane, 100, 3, 168.1444f},
        VerdictCase{"Freeway110At5", HighwayKind::freeway, 110, 5, 92.85109f},
        VerdictCase{"Freeway120At0", HighwayKind::freeway, 120, 0, 1167.2133f}),
    [](const testing::TestParamInfo<VerdictCase>& row) { return row.param.name; });

TEST(NoSolution, WritesOneMessageAndStops) {
  struct Row {
    HighwayKind kind;
    float entry_speed;
    float grade;
    std::string_view message;
  };
  const Row rows[] = {
      // Above upper_speed, and exactly at it (a ratio of minus infinity).
      {HighwayKind::two_lane, 150, 4, r1_negative_text},
      {HighwayKind::two_lane, 127.16829f, 4, r1_negative_text},
      // 55.56 is below lower_speed 55.57528.
      {HighwayKind::two_lane, 60.56f, 4, r2_negative_text},
      // Four zeros: the ratio is 0 / 80 - 1.
      {HighwayKind::unrecognised, 80, 4, r1_negative_text},
  };
  for (const Row& row : rows)
    EXPECT_EQ(stage_lines(row.kind, row.entry_speed, row.grade, 600),
              std::vector<std::string>{free_form(row.message)})
        << "entry speed " << row.entry_speed;
}

}  // namespace
