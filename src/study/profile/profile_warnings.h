// What a profile's geometry says about the file it came from, without
// stopping the study: vertical curves that overlap (the parts of the two
// curves on a tangent are longer than the tangent, so neither curve can be
// as written), and PVIs outside the stations of their alignment.
#ifndef GRADECHECK_STUDY_PROFILE_PROFILE_WARNINGS_H_
#define GRADECHECK_STUDY_PROFILE_PROFILE_WARNINGS_H_

#include <functional>
#include <string>
#include <vector>

#include "study/profile/profile.h"

// Writes an internal station (m) as the table does.
using StationWriter = std::function<std::string(double)>;

// One line a warning, for a profile that passed check_profile: each pair of
// overlapping curves, then the first PVI before the alignment's start and
// the last one past its end.
std::vector<std::string> profile_warnings(const Profile& profile, const StationWriter& station);

#endif  // GRADECHECK_STUDY_PROFILE_PROFILE_WARNINGS_H_
