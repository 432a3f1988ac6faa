// A profile is checked whole before any tangent is cut from it, so cutting
// never meets a station that does not increase or a grade that overflows.
#include "study/profile/tangents.h"

#include <cmath>
#include <string>

namespace {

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

std::optional<InputProblem> PviCheck::add(const Pvi& b) {
  const std::size_t i = count_++;
  if (i == 0) {
    first_ = last_ = b;
    return std::nullopt;
  }
  const Pvi a = last_;
  last_ = b;
  // "<this PVI>: <head>PVI <the one before><tail>", formed only when needed.
  const auto refuse = [&](const char* head, const char* tail) {
    return InputProblem{b.place, pvi_label(names_, i) + ": " + head + "PVI " + std::to_string(i) + tail};
  };
  if (!(b.station > a.station)) return refuse("its station does not increase on that of ", "");
  const double run = b.station - a.station;
  if (!std::isfinite(static_cast<float>(run)))
    return refuse("the tangent from ", " is too long for single precision");
  if (!std::isfinite(grade_between(a.elevation, b.elevation, run)))
    return refuse("the grade from ", " is too steep for single precision");
  return std::nullopt;
}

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

Tangent tangent_between(const Pvi& a, const Pvi& b, Direction direction) {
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
  return tangent;
}

std::vector<Tangent> tangents_of(const Profile& profile, Direction direction) {
  const std::vector<Pvi>& pvis = profile.pvis;
  std::vector<Tangent> tangents;
  if (pvis.size() < 2) return tangents;
  tangents.reserve(pvis.size() - 1);
  for (std::size_t k = 0; k + 1 < pvis.size(); ++k) {
    const std::size_t i = direction == Direction::forward ? k : pvis.size() - 2 - k;
    tangents.push_back(tangent_between(pvis[i], pvis[i + 1], direction));
  }
  return tangents;
}
