// Stations to the centimetre: finer than any design software places a
// PVI, and short enough to read.
#include "study/profile/profile_summary.h"

#include "study/common/number_text.h"

void RunSummary::add(const CheckedTangent& checked, const Profile& names,
                     const StationStyle& stations) {
  ++tangents_;
  if (checked.result.outcome == CaseOutcome::math_failure) ++failed_;
  if (checked.result.outcome != CaseOutcome::not_level) return;
  ++not_level_;
  // Counting goes on past the limit while the text stops growing: with 23 tangents not level, 20
  // ranges are kept and line adds "and 3 more".
  if (not_level_ > summary_ranges) return;
  ranges_ += not_level_ == 1 ? ": " : ", ";
  ranges_ += short_station(names, checked.tangent.from_station, stations) + " to " +
             short_station(names, checked.tangent.to_station, stations);
}

// Changes nothing in the summary, so it can be called before the run is complete. With no tangent
// not level, ranges_ is still empty and the line gives the counts alone. Failed tangents are part
// of the total but not of the not level count.
std::string RunSummary::line(const Profile& names, Direction direction) const {
  std::string ranges = ranges_;
  if (not_level_ > summary_ranges)
    ranges += " and " + std::to_string(not_level_ - summary_ranges) + " more";
  std::string line = profile_label(names) + ", " + std::string(direction_name(direction)) + ": " +
                     std::to_string(not_level_) + " of " + std::to_string(tangents_) +
                     " tangents not level" + ranges;
  if (failed_ > 0) line += "; " + std::to_string(failed_) + " not computed (math_failure)";
  return line;
}

// Gives each run a fresh RunSummary, so counts and ranges never mix between runs. The profile
// pointer of each run must not be null.
std::vector<std::string> profile_summary(const std::vector<ProfileRun>& runs,
                                         const StationStyle& stations) {
  std::vector<std::string> lines;
  for (const ProfileRun& run : runs) {
    RunSummary summary;
    for (const CheckedTangent& checked : run.tangents) summary.add(checked, *run.profile, stations);
    lines.push_back(summary.line(*run.profile, run.direction));
  }
  return lines;
}
