// Composite upgrades: the truck's speed carried from one tangent into the
// next in the direction of travel, instead of every tangent entered at the
// entry speed V. Fed one tangent at a time, in travel order, so a table can
// write each row as soon as its tangent is read.
//
// A tangent entered at speed s (V on the first) is checked as one case with
// entry speed s, as the table checks one (study_case). Where that check
// leaves no curve to follow (a downgrade, a truck that would hold or gain
// speed, or a model that cannot say), the tangent keeps that outcome and
// the next one enters at V again. Otherwise the truck
// follows the grade's curve from where it runs at s: it leaves at the
// curve's speed one tangent length on, and the tangent is not level where
// the speed reaches V − 5 on it. The first tangent of a direction is
// therefore exactly the row of a study without carried speed.
#ifndef GRADECHECK_STUDY_PROFILE_SPEED_CHAIN_H_
#define GRADECHECK_STUDY_PROFILE_SPEED_CHAIN_H_

#include <optional>
#include <string_view>

#include "model/case_check.h"
#include "model/kinds.h"
#include "study/profile/tangents.h"

enum class ChainLink {
  start,    // the first tangent of a direction: entered at V
  carried,  // entered at the speed the tangent before left at
  restart,  // entered at V again after a tangent the model could not follow
};

std::string_view chain_link_name(ChainLink link);  // "start", "carried", "restart"

struct CarriedSpeed {
  float speed_in = 0;              // km/h, s
  std::optional<float> speed_out;  // km/h, where the curve was followed
  // Internal station (m) where the speed reaches V − 5, for not_level only.
  std::optional<double> critical_station;
  ChainLink link = ChainLink::start;
};

struct ChainedCheck {
  // crawl_speed as without carried speed; outcome and critical_length by
  // the rule above. critical_length is the distance from the tangent's
  // start to where the curve runs at V − 5 (0 when s is already at or
  // below it), also on a level tangent whose grade ends before that point.
  CaseResult result;
  CarriedSpeed carried;
};

class SpeedChain {
 public:
  SpeedChain(HighwayKind kind, float entry_speed) : kind_(kind), entry_speed_(entry_speed) {}

  // The next tangent in travel order.
  ChainedCheck next(const Tangent& tangent);

 private:
  HighwayKind kind_;
  float entry_speed_;
  std::optional<float> carried_;  // the speed the last tangent left at
  bool first_ = true;
};

// Whether the outcome of a one-case check leaves a curve the truck follows.
bool has_curve_to_follow(CaseOutcome outcome);

#endif  // GRADECHECK_STUDY_PROFILE_SPEED_CHAIN_H_
