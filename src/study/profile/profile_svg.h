// The picture of a profile study: for each profile and direction a panel of
// elevation against station, the PVIs joined by straight lines, every
// tangent that is not level drawn over in the warning colour with a tick
// where its critical length ends, measured from the start of the tangent in
// the direction of travel. One legend and the case above the panels.
#ifndef GRADECHECK_STUDY_PROFILE_SVG_H_
#define GRADECHECK_STUDY_PROFILE_SVG_H_

#include <string>
#include <string_view>
#include <vector>

#include "study/profile/profile_picture.h"
#include "study/profile/profile_study.h"

// The colour of a tangent that is not level, and of nothing else.
inline constexpr const char* warning_colour = "#D55E00";

// The whole SVG document. `type` and `entry_speed` are shown in its heading.
// Station ticks are written as the plans show them (`stations`).
std::string profile_svg(const ProfilePicture& picture, std::string_view type, float entry_speed,
                        const StationStyle& stations = {});
// The same for the runs of a whole study.
std::string profile_svg(const std::vector<ProfileRun>& runs, std::string_view type,
                        float entry_speed, const StationStyle& stations = {});

#endif  // GRADECHECK_STUDY_PROFILE_SVG_H_
