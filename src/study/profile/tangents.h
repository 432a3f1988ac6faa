// The tangents of a profile: between each pair of successive PVIs one grade,
// run in the direction of travel, its length measured PVI to PVI or by the
// design guides' quarter-curve rule. The grade of a tangent is the one its
// critical length is checked against.
#ifndef GRADECHECK_STUDY_TANGENTS_H_
#define GRADECHECK_STUDY_TANGENTS_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "study/profile/profile.h"

enum class Direction {
  forward,  // with increasing station
  reverse,  // against it: every grade changes sign
};

std::string_view direction_name(Direction direction);  // "forward", "reverse"

// How a tangent's length is measured.
enum class CurveRule {
  pvi,  // from PVI to PVI
  // Less half of the curve's part on each side where the curve joins grades
  // of opposite sign (a crest from an upgrade into a downgrade, a sag from
  // a downgrade into an upgrade): a quarter of a symmetric curve counts as
  // part of the grade. A curve next to a grade of zero, or between grades
  // of one sign, is measured to its PVI.
  quarter,
};

// Whether one grade is above zero and the other below.
bool opposite_signs(float a, float b);

// The tangent's length by the quarter-curve rule: float(run − cut_at_start
// − cut_at_end), each cut half the curve's part on its side where that curve
// joins grades of opposite sign, else zero; 0 when that comes to zero or
// less.
float quarter_curve_length(double run, double cut_at_start, double cut_at_end);

struct Tangent {
  double from_station = 0;    // m, where travel enters the tangent
  double to_station = 0;      // m, where it leaves
  double from_elevation = 0;  // m, at from_station
  double to_elevation = 0;    // m, at to_station
  // What the model receives. With the PVIs a, b in station order:
  //   grade  = float(100 × (b.elevation − a.elevation) ÷ (b.station − a.station))
  //   length = float(b.station − a.station)
  // each operation in double, rounded once, left to right; in reverse the
  // elevation difference is a.elevation − b.elevation, so the grade is
  // exactly the forward grade negated.
  float grade = 0;   // percent, positive uphill in the direction of travel
  float length = 0;  // m; by CurveRule::quarter, from `measured_from` on
  // m in the direction of travel from from_station to where `length` starts:
  // half the curve's part taken off there, else 0.
  double measured_from = 0;
};

// The check below, one PVI at a time, for a profile that is never held
// whole: add() says the first problem with the PVIs so far, finish() the
// one with too few of them.
class PviCheck {
 public:
  PviCheck(std::string_view alignment, std::string_view name);
  std::optional<InputProblem> add(const Pvi& pvi);
  std::optional<InputProblem> finish() const;
  std::size_t count() const { return count_; }

 private:
  Profile names_;  // for messages; no PVIs
  std::size_t count_ = 0;
  Pvi first_, last_;
};

// Nothing when the profile has at least two PVIs, each station lies beyond
// the one before, and every grade and length is a finite float; else the
// first problem, naming its PVI.
std::optional<InputProblem> check_profile(const Profile& profile);

// The tangents in travel order, for a profile that passed check_profile.
std::vector<Tangent> tangents_of(const Profile& profile, Direction direction,
                                 CurveRule rule = CurveRule::pvi);

// The station (internal, m) `distance` m into the tangent from where its
// length is measured, in the direction of travel.
double station_into(const Tangent& tangent, double distance);

// The one tangent from `a` to `b`, successive PVIs in station order,
// travelled in `direction`. `before` and `after` are the PVIs next to them
// (before `a`, after `b`), when there are any: the quarter rule looks at the
// grades beyond each end.
Tangent cut_tangent(const Pvi* before, const Pvi& a, const Pvi& b, const Pvi* after,
                    Direction direction, CurveRule rule);

// The tangents of a profile that is never held whole, its PVIs given one at
// a time in travel order (decreasing station in reverse). By PVI a tangent
// is complete with its second PVI; by the quarter rule only once the PVI
// after it is known too, or the profile has ended.
class TangentCutter {
 public:
  TangentCutter(Direction direction, CurveRule rule) : direction_(direction), rule_(rule) {}
  // The tangent this PVI completes, if any.
  std::optional<Tangent> add(const Pvi& pvi);
  // After the last PVI: the tangent still waiting, if any. Then the cutter
  // starts again.
  std::optional<Tangent> finish();

 private:
  // The tangent from window_[from] to window_[to] (to = from − 1), with
  // the PVIs around it that the window still holds.
  Tangent between(std::size_t from, std::size_t to) const;

  Direction direction_;
  CurveRule rule_;
  std::size_t count_ = 0;
  Pvi window_[4];  // the last four PVIs given, the latest first
};

#endif  // GRADECHECK_STUDY_TANGENTS_H_
