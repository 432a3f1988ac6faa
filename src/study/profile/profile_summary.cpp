// Stations to the centimetre: finer than any design software places a
// PVI, and short enough to read.
#include "study/profile/profile_summary.h"

#include "study/common/number_text.h"

std::vector<std::string> profile_summary(const std::vector<ProfileRun>& runs) {
  std::vector<std::string> lines;
  for (const ProfileRun& run : runs) {
    std::string ranges;
    std::size_t not_level = 0;
    std::size_t failed = 0;
    for (const CheckedTangent& checked : run.tangents) {
      if (checked.result.outcome == CaseOutcome::math_failure) ++failed;
      if (checked.result.outcome != CaseOutcome::not_level) continue;
      ++not_level;
      if (not_level > summary_ranges) continue;
      ranges += not_level == 1 ? ": " : ", ";
      ranges += rounded_text(checked.tangent.from_station) + " to " +
                rounded_text(checked.tangent.to_station);
    }
    if (not_level > summary_ranges)
      ranges += " and " + std::to_string(not_level - summary_ranges) + " more";
    std::string line = profile_label(*run.profile) + ", " + std::string(direction_name(run.direction)) +
                       ": " + std::to_string(not_level) + " of " +
                       std::to_string(run.tangents.size()) + " tangents not level" + ranges;
    if (failed > 0) line += "; " + std::to_string(failed) + " not computed (math_failure)";
    lines.push_back(std::move(line));
  }
  return lines;
}
