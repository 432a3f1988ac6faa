// The tangents of a profile: between each pair of successive PVIs one grade,
// run from PVI to PVI in the direction of travel. Vertical curves are not
// split off; the grade of a tangent is the one its critical length is
// checked against.
#ifndef GRADECHECK_STUDY_TANGENTS_H_
#define GRADECHECK_STUDY_TANGENTS_H_

#include <optional>
#include <string_view>
#include <vector>

#include "study/profile/profile.h"

enum class Direction {
  forward,  // with increasing station
  reverse,  // against it: every grade changes sign
};

std::string_view direction_name(Direction direction);  // "forward", "reverse"

struct Tangent {
  double from_station = 0;  // m, where travel enters the tangent
  double to_station = 0;    // m, where it leaves
  double from_elevation = 0;  // m, at from_station
  double to_elevation = 0;    // m, at to_station
  // What the model receives. With the PVIs a, b in station order:
  //   grade  = float(100 × (b.elevation − a.elevation) ÷ (b.station − a.station))
  //   length = float(b.station − a.station)
  // each operation in double, rounded once, left to right; in reverse the
  // elevation difference is a.elevation − b.elevation, so the grade is
  // exactly the forward grade negated.
  float grade = 0;   // percent, positive uphill in the direction of travel
  float length = 0;  // m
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
std::vector<Tangent> tangents_of(const Profile& profile, Direction direction);

// The one tangent between successive PVIs `a` and `b` (in station order),
// travelled in `direction`.
Tangent tangent_between(const Pvi& a, const Pvi& b, Direction direction);

#endif  // GRADECHECK_STUDY_TANGENTS_H_
