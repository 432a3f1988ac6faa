// A profile is checked whole before any tangent is cut from it, so cutting
// never meets a station that does not increase or a grade that overflows.
#include "study/profile/tangents.h"

#include <cmath>
#include <iterator>
#include <string>

namespace {

// Works in double and rounds to float once, at the end: a rise of 3 over a run of 60 gives 5.
// Swapping the elevations only changes the sign, which is how cut_tangent gets a reverse grade.
float grade_between(double from_elevation, double to_elevation, double run) {
  const double rise = to_elevation - from_elevation;
  return static_cast<float>(100.0 * rise / run);
}

}  // namespace

std::string_view direction_name(Direction direction) {
  return direction == Direction::forward ? "forward" : "reverse";
}

PviCheck::PviCheck(std::string_view alignment, std::string_view name)
    : names_{std::string(alignment), std::string(name), {}} {}

// Each PVI is compared only with the one given before it, so two stored PVIs are enough for a
// profile of any size.
std::optional<InputProblem> PviCheck::add(const Pvi& b) {
  const std::size_t i = count_++;
  if (i == 0) {
    first_ = last_ = b;
    return std::nullopt;
  }
  // The predecessor is copied before last_ is overwritten; a refused PVI becomes last_ as well.
  const Pvi a = last_;
  last_ = b;
  // "<this PVI>: <head>PVI <the one before><tail>", formed only when needed.
  const auto refuse = [&](const char* head, const char* tail) {
    return InputProblem{b.place,
                        pvi_label(names_, i) + ": " + head + "PVI " + std::to_string(i) + tail};
  };
  // Written as a negation so that a NaN station is refused along with an equal or smaller one.
  if (!(b.station > a.station)) return refuse("its station does not increase on that of ", "");
  const double run = b.station - a.station;
  if (!std::isfinite(static_cast<float>(run)))
    return refuse("the tangent from ", " is too long for single precision");
  // A very short run can overflow the grade although the run itself passed; a NaN elevation is
  // caught here too.
  if (!std::isfinite(grade_between(a.elevation, b.elevation, run)))
    return refuse("the grade from ", " is too steep for single precision");
  return std::nullopt;
}

// With no PVI there is no place to point at; with one, the message points at that one.
std::optional<InputProblem> PviCheck::finish() const {
  if (count_ >= 2) return std::nullopt;
  std::optional<TextPlace> place;
  if (count_ == 1) place = first_.place;
  return InputProblem{place, profile_label(names_) + " has " + std::to_string(count_) +
                                 (count_ == 1 ? " PVI" : " PVIs") + "; a grade needs at least two"};
}

std::optional<InputProblem> check_profile(const Profile& profile) {
  PviCheck check(profile.alignment, profile.name);
  for (const Pvi& pvi : profile.pvis)
    if (auto problem = check.add(pvi)) return problem;
  return check.finish();
}

bool opposite_signs(float a, float b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

// Two long curves can take off more than the run: 100 − 60 − 50 gives 0, not −10.
float quarter_curve_length(double run, double cut_at_start, double cut_at_end) {
  const double length = run - cut_at_start - cut_at_end;
  return length > 0 ? static_cast<float>(length) : 0.0f;
}

// The direction is read from the order of the two stations. Travelling from 500 to 300 with
// measured_from 20, a distance of 30 gives station 450.
double station_into(const Tangent& tangent, double distance) {
  const double along = tangent.measured_from + distance;
  return tangent.to_station >= tangent.from_station ? tangent.from_station + along
                                                    : tangent.from_station - along;
}

// `a` and `b` stay in station order in both directions, so `run` is positive either way and only
// the ends are swapped.
Tangent cut_tangent(const Pvi* before, const Pvi& a, const Pvi& b, const Pvi* after,
                    Direction direction, CurveRule rule) {
  const double run = b.station - a.station;
  Tangent tangent;
  tangent.length = static_cast<float>(run);
  if (direction == Direction::forward) {
    tangent.from_station = a.station;
    tangent.to_station = b.station;
    tangent.from_elevation = a.elevation;
    tangent.to_elevation = b.elevation;
    tangent.grade = grade_between(a.elevation, b.elevation, run);
  } else {
    tangent.from_station = b.station;
    tangent.to_station = a.station;
    tangent.from_elevation = b.elevation;
    tangent.to_elevation = a.elevation;
    tangent.grade = grade_between(b.elevation, a.elevation, run);
  }
  if (rule == CurveRule::quarter) {
    // Signs compare forward grades; reversed, both change, so each curve
    // joins grades of opposite sign either way.
    const float forward = grade_between(a.elevation, b.elevation, run);
    // The first PVI has no grade behind it, so nothing is cut there. With −2 before and +4 on this
    // tangent, a curve_after of 60 takes off 30.
    const double cut_at_a =
        before && opposite_signs(forward, grade_between(before->elevation, a.elevation,
                                                        a.station - before->station))
            ? a.curve_after / 2
            : 0.0;
    const double cut_at_b =
        after && opposite_signs(forward, grade_between(b.elevation, after->elevation,
                                                       after->station - b.station))
            ? b.curve_before / 2
            : 0.0;
    tangent.length = quarter_curve_length(run, cut_at_a, cut_at_b);
    // The cuts belong to station ends, so the one at the entry depends on direction. A run of 200
    // with cuts of 30 at `a` and 20 at `b` is 150 long, measured from 30 forward or from 20 in
    // reverse.
    tangent.measured_from = direction == Direction::forward ? cut_at_a : cut_at_b;
  }
  return tangent;
}

// A higher window index means a PVI given earlier, so from + 1 is held only once count_ exceeds
// it, and to − 1 exists only when a later PVI has come in.
Tangent TangentCutter::between(std::size_t from, std::size_t to) const {
  // Travel order to station order: in reverse the PVI travel meets first
  // is the later one.
  const Pvi* travel_before = count_ > from + 1 ? &window_[from + 1] : nullptr;
  const Pvi* travel_after = to > 0 ? &window_[to - 1] : nullptr;
  if (direction_ == Direction::forward)
    return cut_tangent(travel_before, window_[from], window_[to], travel_after, direction_, rule_);
  return cut_tangent(travel_after, window_[to], window_[from], travel_before, direction_, rule_);
}

std::optional<Tangent> TangentCutter::add(const Pvi& pvi) {
  // Shifts from the oldest slot down; the other way round would copy one PVI into all of them.
  for (std::size_t k = std::size(window_) - 1; k > 0; --k) window_[k] = window_[k - 1];
  window_[0] = pvi;
  ++count_;
  // By PVI the tangent is the one this PVI ends; by the quarter rule the
  // one before it, whose far end now knows the grade beyond.
  if (rule_ == CurveRule::pvi) {
    if (count_ >= 2) return between(1, 0);
  } else if (count_ >= 3) {
    return between(2, 1);
  }
  return std::nullopt;
}

// By the quarter rule the last tangent is still waiting for a PVI beyond it, so it is cut without
// one and its far end stays whole. By PVI, add() has already returned everything. The count is
// reset only after between() has read it.
std::optional<Tangent> TangentCutter::finish() {
  std::optional<Tangent> last;
  if (rule_ == CurveRule::quarter && count_ >= 2) last = between(1, 0);
  count_ = 0;
  return last;
}

std::vector<Tangent> tangents_of(const Profile& profile, Direction direction, CurveRule rule) {
  const std::vector<Pvi>& pvis = profile.pvis;
  std::vector<Tangent> tangents;
  // Also keeps the unsigned size() − 1 below from wrapping on an empty profile.
  if (pvis.size() < 2) return tangents;
  tangents.reserve(pvis.size() - 1);
  for (std::size_t k = 0; k + 1 < pvis.size(); ++k) {
    // With four PVIs, reverse takes i = 2, 1, 0, so the tangents come out in travel order.
    const std::size_t i = direction == Direction::forward ? k : pvis.size() - 2 - k;
    const Pvi* before = i > 0 ? &pvis[i - 1] : nullptr;
    const Pvi* after = i + 2 < pvis.size() ? &pvis[i + 2] : nullptr;
    tangents.push_back(cut_tangent(before, pvis[i], pvis[i + 1], after, direction, rule));
  }
  return tangents;
}
