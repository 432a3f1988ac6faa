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

std::optional<InputProblem> check_profile(const Profile& profile) {
  const std::vector<Pvi>& pvis = profile.pvis;
  if (pvis.size() < 2) {
    std::optional<std::size_t> offset;
    if (!pvis.empty()) offset = pvis.front().offset;
    return InputProblem{offset, profile_label(profile) + " has " + std::to_string(pvis.size()) +
                                    (pvis.size() == 1 ? " PVI" : " PVIs") +
                                    "; a grade needs at least two"};
  }
  for (std::size_t i = 1; i < pvis.size(); ++i) {
    const Pvi& a = pvis[i - 1];
    const Pvi& b = pvis[i];
    // "<this PVI>: <head>PVI <the one before><tail>", formed only when needed.
    const auto refuse = [&](const char* head, const char* tail) {
      return InputProblem{b.offset, pvi_label(profile, i) + ": " + head + "PVI " +
                                        std::to_string(i) + tail};
    };
    if (!(b.station > a.station)) return refuse("its station does not increase on that of ", "");
    const double run = b.station - a.station;
    if (!std::isfinite(static_cast<float>(run)))
      return refuse("the tangent from ", " is too long for single precision");
    if (!std::isfinite(grade_between(a.elevation, b.elevation, run)))
      return refuse("the grade from ", " is too steep for single precision");
  }
  return std::nullopt;
}

std::vector<Tangent> tangents_of(const Profile& profile, Direction direction) {
  const std::vector<Pvi>& pvis = profile.pvis;
  std::vector<Tangent> tangents;
  if (pvis.size() < 2) return tangents;
  tangents.reserve(pvis.size() - 1);
  for (std::size_t k = 0; k + 1 < pvis.size(); ++k) {
    const std::size_t i = direction == Direction::forward ? k : pvis.size() - 2 - k;
    const Pvi& a = pvis[i];
    const Pvi& b = pvis[i + 1];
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
    tangents.push_back(tangent);
  }
  return tangents;
}
