// The four curve parameters per highway kind: the published figures, every
// breakpoint belonging to the piece below it, and the grades whose
// exponential cannot be formed.
#include "model/speed_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "expect_math_failure.h"
#include "model/critical_length.h"
#include "model/fitted_piece.h"

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

float just_above(float grade) { return std::nextafter(grade, 1e9f); }
float just_below(float grade) { return std::nextafter(grade, -1e9f); }

struct CurveCase {
  const char* name;
  HighwayKind kind;
  float grade;
  SpeedCurve expected;
};

// Failures name the row rather than dump its bytes.
void PrintTo(const CurveCase& row, std::ostream* out) { *out << row.name; }

class SpeedCurveFigures : public testing::TestWithParam<CurveCase> {};

TEST_P(SpeedCurveFigures, MatchToTheLastBit) {
  const CurveCase& c = GetParam();
  const SpeedCurve curve = value_of(speed_curve_for(c.kind, c.grade));
  EXPECT_EQ(curve.upper_speed, c.expected.upper_speed);
  EXPECT_EQ(curve.lower_speed, c.expected.lower_speed);
  EXPECT_EQ(curve.midpoint, c.expected.midpoint);
  EXPECT_EQ(curve.scale, c.expected.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpeedCurveFigures,
    testing::Values(CurveCase{"TwoLaneAt4",
                              HighwayKind::two_lane,
                              4,
                              {127.16829f, 55.57528f, 0.20701678f, 0.4184038f}},
                    // midpoint and scale leave their first piece together.
                    CurveCase{"TwoLaneAt2",
                              HighwayKind::two_lane,
                              2,
                              {146.8835f, 75.528336f, -0.49804997f, 0.7354711f}},
                    CurveCase{"TwoLaneJustAbove2",
                              HighwayKind::two_lane,
                              just_above(2),
                              {146.8835f, 75.528336f, -0.4889681f, 0.73673993f}},
                    CurveCase{"TwoLaneAt0",
                              HighwayKind::two_lane,
                              0,
                              {123.41034f, 105.22409f, -2.17783f, 1.077242f}},
                    CurveCase{"TwoLaneAt1000",
                              HighwayKind::two_lane,
                              1000,
                              {106.4775f, 14.71135f, 0.17683999f, 0.07023f}},
                    CurveCase{"MultilaneAt1",
                              HighwayKind::multilane,
                              1,
                              {156.12f, 88.15754f, -1.8791288f, 1.1976339f}},
                    // lower_speed, midpoint and scale leave their first piece together.
                    CurveCase{"FreewayAt2_5",
                              HighwayKind::freeway,
                              2.5f,
                              {156.51f, 65.99407f, 0.29362506f, 0.7833558f}},
                    CurveCase{"FreewayJustAbove2_5",
                              HighwayKind::freeway,
                              just_above(2.5f),
                              {156.51f, 66.06896f, 0.29469806f, 0.7891309f}},
                    CurveCase{"FreewayAt0",
                              HighwayKind::freeway,
                              0,
                              {194.1675f, 109.11189f, -3.1616137f, 1.7165499f}},
                    // A downgrade is not rejected.
                    CurveCase{"FreewayAtMinus2",
                              HighwayKind::freeway,
                              -2,
                              {193.9175f, 160.21297f, -8.7128525f, 2.739006f}},
                    // Nothing is computed, so not even a NaN grade ends the run.
                    CurveCase{"UnrecognisedAt4", HighwayKind::unrecognised, 4, {0, 0, 0, 0}},
                    CurveCase{"UnrecognisedAtNaN", HighwayKind::unrecognised, nan, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<CurveCase>& row) { return row.param.name; });

using Parameter = float SpeedCurve::*;

struct ParameterCase {
  const char* name;
  HighwayKind kind;
  float grade;
  Parameter parameter;
  float expected;
};

void PrintTo(const ParameterCase& row, std::ostream* out) { *out << row.name; }

class SpeedCurveParameter : public testing::TestWithParam<ParameterCase> {};

TEST_P(SpeedCurveParameter, MatchesToTheLastBit) {
  const ParameterCase& c = GetParam();
  EXPECT_EQ(value_of(speed_curve_for(c.kind, c.grade)).*c.parameter, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, SpeedCurveParameter,
    testing::Values(
        // The last piece applies above 10 but is shifted by 9; a shift of 10
        // would give 108.590004.
        ParameterCase{"TwoLaneUpperSpeedAt12", HighwayKind::two_lane, 12, &SpeedCurve::upper_speed,
                      108.09294f},
        // The largest step of the model: the straight line ends at 156.12.
        ParameterCase{"MultilaneUpperSpeedJustAbove1", HighwayKind::multilane, just_above(1),
                      &SpeedCurve::upper_speed, 156.49632f},
        ParameterCase{"MultilaneMidpointJustAbove1", HighwayKind::multilane, just_above(1),
                      &SpeedCurve::midpoint, -1.8791286f},
        ParameterCase{"MultilaneUpperSpeedFallingLineAt7", HighwayKind::multilane, 7,
                      &SpeedCurve::upper_speed, 110.543335f}),
    [](const testing::TestParamInfo<ParameterCase>& row) { return row.param.name; });

// Neighbouring pieces do not meet exactly, so at each breakpoint the value
// steps. A grade equal to the breakpoint must take the piece below: its value
// lies next to that of the float below it, and the step comes after it.
// Breakpoints where the two pieces meet to within a float cannot show this
// and are left out.
struct Breakpoint {
  HighwayKind kind;
  Parameter parameter;
  float grade;
};

TEST(SpeedCurveBreakpoints, TakeThePieceBelow) {
  const std::vector<Breakpoint> breakpoints = {
      {HighwayKind::two_lane, &SpeedCurve::upper_speed, 1.25f},
      {HighwayKind::two_lane, &SpeedCurve::upper_speed, 6},
      {HighwayKind::two_lane, &SpeedCurve::midpoint, 2},
      {HighwayKind::two_lane, &SpeedCurve::midpoint, 4},
      {HighwayKind::two_lane, &SpeedCurve::midpoint, 6},
      {HighwayKind::two_lane, &SpeedCurve::midpoint, 8},
      {HighwayKind::two_lane, &SpeedCurve::scale, 2},
      {HighwayKind::two_lane, &SpeedCurve::scale, 6},
      {HighwayKind::multilane, &SpeedCurve::upper_speed, 1},
      {HighwayKind::multilane, &SpeedCurve::upper_speed, 4},
      {HighwayKind::multilane, &SpeedCurve::upper_speed, 6},
      {HighwayKind::multilane, &SpeedCurve::upper_speed, 8},
      {HighwayKind::multilane, &SpeedCurve::midpoint, 2.5f},
      {HighwayKind::multilane, &SpeedCurve::midpoint, 5},
      {HighwayKind::multilane, &SpeedCurve::scale, 4},
      {HighwayKind::multilane, &SpeedCurve::scale, 6},
      {HighwayKind::freeway, &SpeedCurve::upper_speed, 0.5f},
      {HighwayKind::freeway, &SpeedCurve::upper_speed, 1.5f},
      {HighwayKind::freeway, &SpeedCurve::lower_speed, 2.5f},
      {HighwayKind::freeway, &SpeedCurve::midpoint, 2.5f},
      {HighwayKind::freeway, &SpeedCurve::midpoint, 4.5f},
      {HighwayKind::freeway, &SpeedCurve::scale, 2.5f},
  };
  for (const Breakpoint& b : breakpoints) {
    const float below = value_of(speed_curve_for(b.kind, just_below(b.grade))).*b.parameter;
    const float at = value_of(speed_curve_for(b.kind, b.grade)).*b.parameter;
    const float above = value_of(speed_curve_for(b.kind, just_above(b.grade))).*b.parameter;
    EXPECT_LT(std::fabs(at - below), std::fabs(above - at))
        << "kind " << static_cast<int>(b.kind) << " at grade " << b.grade << ": " << below << " "
        << at << " " << above;
  }
}

TEST(PieceSelection, BreakpointBelongsBelowAndNaNTakesTheLastPiece) {
  constexpr Piece pieces[] = {
      {1.0f, Form::line_plus, 0, 0, 0, 1},
      {2.0f, Form::line_plus, 0, 0, 0, 2},
      {unbounded, Form::line_plus, 0, 0, 0, 3},
  };
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::pair<float, float>> grade_and_piece = {
      {-inf, 1}, {1, 1}, {just_above(1), 2}, {2, 2}, {just_above(2), 3}, {inf, 3}, {nan, 3}};
  for (const auto& [grade, piece] : grade_and_piece)
    EXPECT_EQ(piece_for(pieces, grade).d, piece) << "grade " << grade;
}

struct FailureCase {
  const char* name;
  HighwayKind kind;
  float grade;
  MathKind expected;
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

class SpeedCurveFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(SpeedCurveFailure, FailsInTheExponential) {
  const FailureCase& c = GetParam();
  expect_math_failure(speed_curve_for(c.kind, c.grade), MathFunction::exp, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Grades, SpeedCurveFailure,
    testing::Values(
        // A NaN grade fails every test and takes the last piece, whose
        // exponential meets the NaN.
        FailureCase{"TwoLaneNaN", HighwayKind::two_lane, nan, MathKind::domain},
        FailureCase{"MultilaneNaN", HighwayKind::multilane, nan, MathKind::domain},
        FailureCase{"FreewayNaN", HighwayKind::freeway, nan, MathKind::domain},
        // No piece guards its exponential on a steep enough downgrade.
        FailureCase{"TwoLaneMinus133", HighwayKind::two_lane, -133, MathKind::overflow},
        FailureCase{"MultilaneMinus468", HighwayKind::multilane, -468, MathKind::overflow},
        FailureCase{"FreewayMinus643", HighwayKind::freeway, -643, MathKind::overflow}),
    [](const testing::TestParamInfo<FailureCase>& row) { return row.param.name; });

// Curves of every kind, up and down grades, for the speeds along them.
std::vector<SpeedCurve> curves_to_drive() {
  std::vector<SpeedCurve> curves;
  for (const HighwayKind kind :
       {HighwayKind::two_lane, HighwayKind::multilane, HighwayKind::freeway})
    for (const float grade : {-3.0f, 1.0f, 4.0f, 8.5f})
      curves.push_back(value_of(speed_curve_for(kind, grade)));
  return curves;
}

// What the parameters mean: the truck enters at the upper speed, passes the
// mean of the two speeds at the midpoint, and settles at the lower speed,
// never turning back, the same way out from the midpoint either side.
TEST(SpeedAt, RunsFromTheUpperSpeedThroughTheMeanAtTheMidpointToTheLower) {
  for (const SpeedCurve& curve : curves_to_drive()) {
    SCOPED_TRACE(testing::Message() << curve.upper_speed << " to " << curve.lower_speed);
    const double upper = curve.upper_speed;
    const double lower = curve.lower_speed;
    const double midpoint = curve.midpoint;
    const double scale = curve.scale;
    const auto at = [&](double x_km) { return value_of(speed_at(curve, x_km)); };
    EXPECT_NEAR(at(midpoint), (upper + lower) / 2, 1e-12 * upper);
    EXPECT_NEAR(at(midpoint - 50 * scale), upper, 1e-12 * upper);
    EXPECT_NEAR(at(midpoint + 50 * scale), lower, 1e-12 * upper);
    double before = upper;
    for (int step = -100; step <= 100; ++step) {
      const double distance = step * scale / 10;
      const double speed = at(midpoint + distance);
      EXPECT_GE((speed - before) * (lower - upper), 0) << "at " << distance;
      EXPECT_NEAR(speed + at(midpoint - distance), upper + lower, 1e-12 * upper) << distance;
      before = speed;
    }
  }
}

// Back at a speed where curve_position puts it, to within the float the
// position is stored in.
TEST(SpeedAt, InvertsCurvePosition) {
  for (const SpeedCurve& curve : curves_to_drive()) {
    const double lower = std::min(curve.lower_speed, curve.upper_speed);
    const double upper = std::max(curve.lower_speed, curve.upper_speed);
    for (const double fraction : {0.1, 0.5, 0.9}) {
      const double speed = lower + (upper - lower) * fraction;
      const std::optional<float> x = value_of(curve_position(curve, speed));
      ASSERT_TRUE(x.has_value()) << speed;
      EXPECT_NEAR(value_of(speed_at(curve, *x)), speed, 1e-4 * speed)
          << curve.upper_speed << " to " << curve.lower_speed;
    }
  }
}

TEST(SpeedAt, FailsWhereItsExponentialOverflows) {
  constexpr SpeedCurve curve{127.16829f, 55.57528f, 0.20701678f, 0.4184038f};
  expect_math_failure(speed_at(curve, -1000), MathFunction::exp, MathKind::overflow);
  // Far up the grade the exponential is tiny and the speed is the lower one.
  EXPECT_EQ(value_of(speed_at(curve, 1000)), double(curve.lower_speed));
}

}  // namespace
