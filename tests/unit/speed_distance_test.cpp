// Travel along the curve between two speeds, checked against the curve
// itself: from where it runs at the first speed, the distance found must
// bring speed_at to the second speed, and speed_after must agree with both.
#include "model/speed_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "expect_math_failure.h"
#include "model/critical_length.h"
#include "model/speed_curve.h"

namespace {

SpeedCurve curve_of(HighwayKind kind, float grade) {
  return value_of(speed_curve_for(kind, grade));
}

TEST(DistanceBetweenSpeeds, BringsTheCurveFromTheFirstSpeedToTheSecond) {
  const struct {
    HighwayKind kind;
    float grade;
    double from, to;
  } cases[] = {
      {HighwayKind::two_lane, 4, 80, 75},  {HighwayKind::two_lane, 4, 72.5, 60},
      {HighwayKind::two_lane, 1, 100, 95}, {HighwayKind::multilane, 3, 100, 70},
      {HighwayKind::freeway, 5, 110, 105}, {HighwayKind::freeway, 0, 120, 115},
      {HighwayKind::two_lane, 7, 90, 40},  {HighwayKind::multilane, 6, 64.25, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.grade << " % from " << c.from << " to " << c.to);
    const SpeedCurve curve = curve_of(c.kind, c.grade);
    const std::optional<float> distance = value_of(distance_between_speeds(curve, c.from, c.to));
    ASSERT_TRUE(distance);
    EXPECT_GT(*distance, 0);
    const float start = *value_of(curve_position(curve, c.from));
    const double reached = value_of(speed_at(curve, double(start) + double(*distance) / 1000));
    // Float positions and a float distance: a few parts in a million.
    EXPECT_NEAR(reached, c.to, 1e-4 * c.from);
    const std::optional<float> after = value_of(speed_after(curve, c.from, *distance));
    ASSERT_TRUE(after);
    EXPECT_NEAR(*after, c.to, 1e-4 * c.from);
    // Backwards along the curve the distance changes sign.
    EXPECT_EQ(value_of(distance_between_speeds(curve, c.to, c.from)), -*distance);
  }
}

TEST(DistanceBetweenSpeeds, FiveKilometresAnHourLessIsTheCriticalLengthToTheBit) {
  for (const float entry : {70.f, 72.5f, 80.f, 95.f, 125.f}) {
    const SpeedCurve curve = curve_of(HighwayKind::two_lane, 3.5f);
    const CriticalLength critical = value_of(critical_length_for(curve, entry, 1000));
    ASSERT_EQ(critical.verdict == Verdict::not_level || critical.verdict == Verdict::level, true);
    EXPECT_EQ(value_of(distance_between_speeds(curve, entry, double(entry) - 5)),
              critical.critical_length)
        << entry;
  }
}

TEST(SpeedAfter, NoDistanceKeepsTheSpeedAndTheSpeedFallsOnAnUpgrade) {
  const SpeedCurve curve = curve_of(HighwayKind::two_lane, 4);
  EXPECT_NEAR(*value_of(speed_after(curve, 80, 0)), 80, 1e-4);
  float previous = 80;
  for (const double metres : {100.0, 500.0, 2000.0, 10000.0}) {
    const float speed = *value_of(speed_after(curve, 80, metres));
    EXPECT_LT(speed, previous) << metres;
    EXPECT_GE(speed, curve.lower_speed) << metres;
    previous = speed;
  }
}

TEST(SpeedOffTheCurve, GivesNothing) {
  const SpeedCurve curve = curve_of(HighwayKind::two_lane, 4);  // 127.17 down to 55.58
  EXPECT_EQ(value_of(distance_between_speeds(curve, 150, 80)), std::nullopt);
  EXPECT_EQ(value_of(distance_between_speeds(curve, 80, 50)), std::nullopt);
  EXPECT_EQ(value_of(speed_after(curve, 150, 100)), std::nullopt);
  EXPECT_EQ(value_of(speed_after(curve, 55, 100)), std::nullopt);
}

TEST(SpeedOffTheCurve, ANaNRatioFailsInTheLogarithm) {
  // 0 / 0 on the all-zero curve of an unrecognised type.
  expect_math_failure(distance_between_speeds(SpeedCurve{}, 0, 0), MathFunction::log,
                      MathKind::domain);
  expect_math_failure(speed_after(SpeedCurve{}, 0, 10), MathFunction::log, MathKind::domain);
}

}  // namespace
