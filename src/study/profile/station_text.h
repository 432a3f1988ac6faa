// A station as the plans show it: through the profile's station equations,
// then in plain metres (the default) or in plus notation in the file's own
// linear unit.
#ifndef GRADECHECK_STUDY_PROFILE_STATION_TEXT_H_
#define GRADECHECK_STUDY_PROFILE_STATION_TEXT_H_

#include <string>

#include "study/profile/length_unit.h"
#include "study/profile/profile.h"

enum class StationNotation { decimal, plus };

struct StationStyle {
  StationNotation notation = StationNotation::decimal;
  LengthUnit unit = LengthUnit::metre;  // the file's, for plus notation
};

// For the table: the plan station in metres as the shortest decimal that
// reads back to the same double, or in plus notation.
std::string table_station(const Profile& profile, double internal, const StationStyle& style);

// For the summary and the picture: the same to the centimetre, or in plus
// notation.
std::string short_station(const Profile& profile, double internal, const StationStyle& style);

#endif  // GRADECHECK_STUDY_PROFILE_STATION_TEXT_H_
