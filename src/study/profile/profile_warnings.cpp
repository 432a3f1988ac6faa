#include "study/profile/profile_warnings.h"

#include "study/common/number_text.h"

std::vector<std::string> profile_warnings(const Profile& profile, const StationWriter& station) {
  std::vector<std::string> lines;
  const std::vector<Pvi>& pvis = profile.pvis;
  for (std::size_t i = 1; i < pvis.size(); ++i) {
    const double run = pvis[i].station - pvis[i - 1].station;
    const double curves = pvis[i - 1].curve_after + pvis[i].curve_before;
    if (!(curves > run)) continue;
    lines.push_back(profile_label(profile) + ": the vertical curves at PVI " + std::to_string(i) +
                    " (station " + station(pvis[i - 1].station) + ") and PVI " +
                    std::to_string(i + 1) + " (station " + station(pvis[i].station) +
                    ") overlap: " + rounded_text(curves) + " m of curve on a tangent of " +
                    rounded_text(run) + " m");
  }
  if (pvis.empty()) return lines;
  if (profile.alignment_start && pvis.front().station < *profile.alignment_start)
    lines.push_back(profile_label(profile) + ": PVI 1 at station " + station(pvis.front().station) +
                    " lies before the start of its alignment at " +
                    station(*profile.alignment_start));
  if (profile.alignment_end && pvis.back().station > *profile.alignment_end)
    lines.push_back(profile_label(profile) + ": PVI " + std::to_string(pvis.size()) +
                    " at station " + station(pvis.back().station) +
                    " lies past the end of its alignment at " + station(*profile.alignment_end));
  return lines;
}
