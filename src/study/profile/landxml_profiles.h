// The design profiles of a LandXML 1.2 file: for every Alignment, the PVIs
// of each ProfAlign (the PVI elements and the vertical curves that carry a
// PVI), converted to metres. Surveyed ground (ProfSurf) is left out.
#ifndef GRADECHECK_STUDY_LANDXML_PROFILES_H_
#define GRADECHECK_STUDY_LANDXML_PROFILES_H_

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "study/profile/length_unit.h"
#include "study/profile/profile.h"

// Which profiles to take; an empty choice takes all.
struct ProfileChoice {
  std::optional<std::string> alignment;  // an Alignment's name
  std::optional<std::string> profile;    // a ProfAlign's name
};

struct LandXmlProfiles {
  std::vector<Profile> profiles;  // the chosen ones, in file order
  LengthUnit unit = LengthUnit::metre;  // the file's, before conversion
  std::optional<InputProblem> problem;  // when set, nothing else counts
};

// Reads `bytes` as UTF-8 XML, in place: the parse writes into them, so a
// complaint's offset must be looked up in the file as it was. A problem for
// malformed XML, a root that is
// not LandXML, a linear unit other than metres or feet, an alignment with
// station equations among the chosen ones, a PVI whose text is not two
// numbers, a choice that matches nothing, and a file with no ProfAlign.
// PVIs are not checked against each other here (check_profile does that).
LandXmlProfiles read_landxml_profiles(std::span<char> bytes, const ProfileChoice& choice);

#endif  // GRADECHECK_STUDY_LANDXML_PROFILES_H_
