// Every tangent of the chosen profiles as a case for the model: the given
// highway type and entry speed, the tangent's grade and length, checked by
// study_case exactly as batch checks one. One run per
// profile and direction, in the order the table lists them.
#ifndef GRADECHECK_STUDY_PROFILE_STUDY_H_
#define GRADECHECK_STUDY_PROFILE_STUDY_H_

#include <string>
#include <vector>

#include "model/case_check.h"
#include "model/kinds.h"
#include "study/profile/profile.h"
#include "study/profile/tangents.h"

struct CheckedTangent {
  Tangent tangent;
  CaseResult result;
};

struct ProfileRun {
  const Profile* profile = nullptr;
  Direction direction = Direction::forward;
  std::vector<CheckedTangent> tangents;  // in travel order
};

// For each profile (in order), a run for each direction (in order).
std::vector<ProfileRun> study_profiles(const std::vector<Profile>& profiles,
                                       const std::vector<Direction>& directions,
                                       HighwayKind kind, float entry_speed);

// The header of the table, without a line end.
inline constexpr const char* profile_table_columns =
    "alignment,profile,direction,from_station,to_station,grade,length,crawl_speed,"
    "critical_length,outcome";

// One row per tangent and run, after the header: stations as the shortest
// decimal that reads back to the same double, the four model values as the
// shortest that reads back to the same float; a value the model did not
// reach is an empty field.
void append_profile_table(std::string& out, const std::vector<ProfileRun>& runs);

// One such row.
void append_profile_row(std::string& out, const Profile& names, Direction direction,
                        const CheckedTangent& checked);

#endif  // GRADECHECK_STUDY_PROFILE_STUDY_H_
