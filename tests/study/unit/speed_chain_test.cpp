// The truck's speed carried from tangent to tangent: the first tangent is
// the one-case check, a carried one starts where the curve runs at the
// speed the one before left at, and a tangent the model cannot follow
// sends the next back to the entry speed.
#include "study/profile/speed_chain.h"

#include <gtest/gtest.h>

#include "model/critical_length.h"
#include "model/speed_curve.h"
#include "model/speed_distance.h"

namespace {

Tangent tangent(double from, double to, float grade) {
  Tangent t;
  t.from_station = from;
  t.to_station = to;
  t.grade = grade;
  t.length = static_cast<float>(to - from);
  return t;
}

float speed_out_of(float grade, float speed_in, double length) {
  const SpeedCurve curve = speed_curve_for(HighwayKind::two_lane, grade).value();
  return *speed_after(curve, speed_in, length).value();
}

TEST(SpeedChain, TheFirstTangentIsTheOneCaseCheck) {
  for (const float length : {100.f, 137.9f, 600.f}) {
    SpeedChain chain(HighwayKind::two_lane, 80);
    const ChainedCheck first = chain.next(tangent(0, length, 4));
    const CaseResult alone = check_case(HighwayKind::two_lane, 80, 4, length);
    EXPECT_EQ(first.result.outcome, alone.outcome) << length;
    EXPECT_EQ(first.result.crawl_speed, alone.crawl_speed);
    EXPECT_EQ(first.result.critical_length, alone.critical_length);
    EXPECT_EQ(first.carried.link, ChainLink::start);
    EXPECT_EQ(first.carried.speed_in, 80);
    EXPECT_EQ(first.carried.speed_out, speed_out_of(4, 80, length));
  }
}

TEST(SpeedChain, ASecondUpgradeEntersAtTheFirstsSpeedOut) {
  SpeedChain chain(HighwayKind::two_lane, 80);
  // 100 m of 3 % costs less than 5 km/h; 300 m of 4 % after it does.
  const ChainedCheck first = chain.next(tangent(0, 100, 3));
  ASSERT_EQ(first.result.outcome, CaseOutcome::level);
  const ChainedCheck second = chain.next(tangent(100, 400, 4));
  EXPECT_EQ(second.carried.link, ChainLink::carried);
  EXPECT_EQ(second.carried.speed_in, *first.carried.speed_out);
  EXPECT_LT(second.carried.speed_in, 80);
  // Entered below 80, the truck reaches 75 sooner than the one-case check says.
  const SpeedCurve curve = speed_curve_for(HighwayKind::two_lane, 4).value();
  const float expected = *distance_between_speeds(curve, second.carried.speed_in, 75).value();
  ASSERT_EQ(second.result.outcome, CaseOutcome::not_level);
  EXPECT_EQ(second.result.critical_length, expected);
  EXPECT_LT(expected, *check_case(HighwayKind::two_lane, 80, 4, 300).critical_length);
  EXPECT_EQ(second.carried.critical_station, 100 + double(expected));
  EXPECT_EQ(second.carried.speed_out, speed_out_of(4, second.carried.speed_in, 300));
  // Already 5 km/h down: not level from its first metre.
  const ChainedCheck third = chain.next(tangent(400, 500, 4));
  EXPECT_LE(third.carried.speed_in, 75);
  EXPECT_EQ(third.result.outcome, CaseOutcome::not_level);
  EXPECT_EQ(third.result.critical_length, 0.0f);
  EXPECT_EQ(third.carried.critical_station, 400);
}

TEST(SpeedChain, ATangentWithNoCurveToFollowRestartsTheChain) {
  SpeedChain chain(HighwayKind::two_lane, 80);
  chain.next(tangent(0, 500, 4));
  // A downgrade: the truck holds its speed, the model says no more.
  const ChainedCheck down = chain.next(tangent(500, 900, -3));
  EXPECT_FALSE(has_curve_to_follow(down.result.outcome));
  EXPECT_EQ(down.carried.link, ChainLink::carried);
  EXPECT_FALSE(down.carried.speed_out);
  EXPECT_FALSE(down.result.critical_length);
  EXPECT_FALSE(down.carried.critical_station);
  const ChainedCheck again = chain.next(tangent(900, 1500, 4));
  EXPECT_EQ(again.carried.link, ChainLink::restart);
  EXPECT_EQ(again.carried.speed_in, 80);
  EXPECT_EQ(again.result.critical_length,
            check_case(HighwayKind::two_lane, 80, 4, 600).critical_length);
}

}  // namespace
