// Fuzz target: any bytes as a profile file, read as LandXML and as CSV
// whatever they start with, then as the command reads them. Each read
// either names a problem at a place inside the file or hands on profiles
// that can be cut into tangents with finite grades and lengths; those are
// checked, tabled and drawn, as a run would.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "study/profile/landxml_profiles.h"
#include "study/profile/profile_csv.h"
#include "study/profile/profile_input.h"
#include "study/profile/profile_study.h"
#include "study/profile/profile_svg.h"
#include "study/profile/tangents.h"

namespace {

// A place is inside the file: no line past the count of line ends, a
// lone CR included, plus one.
void check_problem(const InputProblem& problem, std::size_t size) {
  if (problem.message.empty()) std::abort();
  if (problem.place &&
      (problem.place->line == 0 || problem.place->line > size + 1 || problem.place->column == 0))
    std::abort();
}

void check_profiles(const std::vector<Profile>& profiles, std::size_t size) {
  for (const Profile& profile : profiles) {
    if (profile.pvis.size() < 2 || check_profile(profile)) std::abort();
    for (const Pvi& pvi : profile.pvis)
      if (!std::isfinite(pvi.station) || !std::isfinite(pvi.elevation) || pvi.place.line > size + 1)
        std::abort();
    for (const Direction direction : {Direction::forward, Direction::reverse})
      for (const Tangent& tangent : tangents_of(profile, direction))
        if (!std::isfinite(tangent.grade) || !std::isfinite(tangent.length) ||
            !(tangent.length >= 0))
          std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const LandXmlProfiles landxml = read_landxml_profiles(bytes, {});
  if (landxml.problem)
    check_problem(*landxml.problem, size);
  else if (landxml.profiles.empty())
    std::abort();

  const CsvProfile csv = read_csv_profile(bytes);
  if (csv.problem) check_problem(*csv.problem, size);

  const ProfileInput input = read_profile_input(bytes, {});
  if (input.problem) {
    check_problem(*input.problem, size);
    if (!input.profiles.empty()) std::abort();
    return 0;
  }
  if (input.profiles.empty()) std::abort();
  check_profiles(input.profiles, size);
  const std::vector<ProfileRun> runs = study_profiles(
      input.profiles, {Direction::forward, Direction::reverse}, HighwayKind::two_lane, 80);
  std::string table;
  append_profile_table(table, runs);
  const std::string picture = profile_svg(runs, "TWO", 80);
  if (picture.empty()) std::abort();
  return 0;
}
