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
#include "study/profile/speed_chain.h"
#include "study/profile/station_text.h"
#include "study/profile/tangents.h"

struct CheckedTangent {
  Tangent tangent;
  CaseResult result;
  std::optional<CarriedSpeed> carried;  // with carried speed only
};

// How the tangents are cut and checked.
struct StudyRules {
  CurveRule curves = CurveRule::pvi;
  bool carry_speed = false;  // SpeedChain instead of one case per tangent
};

struct ProfileRun {
  const Profile* profile = nullptr;
  Direction direction = Direction::forward;
  std::vector<CheckedTangent> tangents;  // in travel order
};

// For each profile (in order), a run for each direction (in order).
std::vector<ProfileRun> study_profiles(const std::vector<Profile>& profiles,
                                       const std::vector<Direction>& directions, HighwayKind kind,
                                       float entry_speed, const StudyRules& rules = {});

// The header of the table, without a line end.
inline constexpr const char* profile_table_columns =
    "alignment,profile,direction,from_station,to_station,grade,length,crawl_speed,"
    "critical_length,outcome";
// Appended to it with carried speed.
inline constexpr const char* carried_speed_columns = ",speed_in,speed_out,critical_station,chain";

// One row per tangent and run, after the header: stations as the plans show
// them (table_station), the model values as the shortest decimal that reads
// back to the same float; a value the model did not reach is an empty
// field. Rows checked with carried speed get its four columns.
void append_profile_table(std::string& out, const std::vector<ProfileRun>& runs,
                          const StationStyle& stations = {});

// One such row.
void append_profile_row(std::string& out, const Profile& names, Direction direction,
                        const CheckedTangent& checked, const StationStyle& stations = {});

// One tangent checked as the study checks it: one case with the entry
// speed, or the next link of `chain` when the speed is carried (null
// otherwise). A tangent the curves take up entirely (length 0) has no
// grade of its own and is level.
CheckedTangent check_tangent(const Tangent& tangent, HighwayKind kind, float entry_speed,
                             SpeedChain* chain);

#endif  // GRADECHECK_STUDY_PROFILE_STUDY_H_
