/*
 * Follows a truck's speed over successive tangents and decides for each whether it falls to 5 km/h
 * below the entry speed there. Each call enters at the speed the previous one stored, takes a
 * curve from the one-case check, and replaces that check's verdict with one measured along the
 * curve. A new direction needs a new object, since the first-tangent flag is never set again.
 */
#include "study/profile/speed_chain.h"

#include "model/speed_distance.h"
#include "study/common/study_case.h"

std::string_view chain_link_name(ChainLink link) {
  switch (link) {
    case ChainLink::start:
      return "start";
    case ChainLink::carried:
      return "carried";
    case ChainLink::restart:
      return "restart";
  }
  return "start";
}

bool has_curve_to_follow(CaseOutcome outcome) {
  return outcome == CaseOutcome::not_level || outcome == CaseOutcome::level;
}

namespace {

// Also strips values already worked out, as the second curve lookup can fail after a critical
// length was found.
ChainedCheck failed(ChainedCheck check, MathFailure failure) {
  check.result.outcome = CaseOutcome::math_failure;
  check.result.math_failure = failure;
  check.result.critical_length.reset();
  check.carried.speed_out.reset();
  check.carried.critical_station.reset();
  return check;
}

}  // namespace

ChainedCheck SpeedChain::next(const Tangent& tangent) {
  ChainedCheck check;
  check.carried.link = first_     ? ChainLink::start
                       : carried_ ? ChainLink::carried
                                  : ChainLink::restart;
  first_ = false;
  const float speed_in = carried_.value_or(entry_speed_);
  check.carried.speed_in = speed_in;
  // Emptied before any return, so a tangent without a leaving speed makes the next one restart.
  carried_.reset();
  check.result = study_case(kind_, speed_in, tangent.grade, tangent.length);
  if (!has_curve_to_follow(check.result.outcome)) {
    check.result.critical_length.reset();
    return check;
  }
  const SpeedCurve& curve = *check.result.curve;
  // Taken from the entry speed, not from speed_in: at 80 km/h the mark stays 75, and a truck
  // entering at 74 gets critical length 0.
  const double drop_speed = double(entry_speed_) - 5;
  if (double(speed_in) <= drop_speed) {
    check.result.critical_length = 0.0f;
  } else {
    const Computed<std::optional<float>> distance =
        distance_between_speeds(curve, speed_in, drop_speed);
    if (!distance.ok()) return failed(check, distance.failure());
    // A curve that never comes down to V − 5 ahead of the truck leaves the
    // tangent level with no critical length.
    if (distance.value() && *distance.value() >= 0)
      check.result.critical_length = *distance.value();
    else
      check.result.critical_length.reset();
  }
  // A critical length of 300 m leaves a 250 m tangent level but stays in the result; a 300 m
  // tangent counts as reaching it.
  const bool reaches =
      check.result.critical_length && tangent.length >= *check.result.critical_length;
  check.result.outcome = reaches ? CaseOutcome::not_level : CaseOutcome::level;
  if (reaches)
    check.carried.critical_station = station_into(tangent, *check.result.critical_length);
  const Computed<std::optional<float>> out = speed_after(curve, speed_in, tangent.length);
  if (!out.ok()) return failed(check, out.failure());
  check.carried.speed_out = out.value();
  carried_ = out.value();
  return check;
}
