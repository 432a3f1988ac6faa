// A profile file, whichever kind it is: LandXML when its first character
// (after a byte order mark and white space) is '<', else a CSV table of
// PVIs. Every profile handed on can be cut into tangents.
#ifndef GRADECHECK_STUDY_PROFILE_INPUT_H_
#define GRADECHECK_STUDY_PROFILE_INPUT_H_

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "study/profile/landxml_profiles.h"
#include "study/profile/length_unit.h"
#include "study/profile/profile.h"

enum class ProfileFormat { landxml, csv };

struct ProfileInput {
  std::vector<Profile> profiles;         // each passed check_profile
  LengthUnit unit = LengthUnit::metre;   // the file's, before conversion
  std::optional<InputProblem> problem;   // when set, nothing else counts
};

ProfileFormat format_of(std::string_view bytes);

// Reads and checks every chosen profile. A choice of alignment or profile
// is a problem for a CSV file, which names neither. A LandXML file is
// parsed in place (read_landxml_profiles): look a complaint's offset up in
// the file as it was.
ProfileInput read_profile_input(std::span<char> bytes, const ProfileChoice& choice);

#endif  // GRADECHECK_STUDY_PROFILE_INPUT_H_
