// The design profiles of a LandXML file (1.1, 1.2, 2.0, namespaced or
// not): for every Alignment, the PVIs of each ProfAlign (the PVI elements
// and the vertical curves that carry a PVI), converted to metres. Surveyed
// ground (ProfSurf) is left out. Read through expat by the rules of
// landxml_reading.h.
#ifndef GRADECHECK_STUDY_LANDXML_PROFILES_H_
#define GRADECHECK_STUDY_LANDXML_PROFILES_H_

#include <optional>
#include <string_view>
#include <vector>

#include "study/profile/byte_source.h"
#include "study/profile/landxml_reading.h"
#include "study/profile/length_unit.h"
#include "study/profile/profile.h"
#include "study/profile/profile_sink.h"

struct LandXmlRead {
  LengthUnit unit = LengthUnit::metre;  // the file's, before conversion
  std::optional<InputProblem> problem;  // when set, what the sink had counts for nothing
};

// Streams the chosen profiles into `sink` as they are read. Malformed XML
// counts before any other problem.
LandXmlRead read_landxml(ByteSource& source, const ProfileChoice& choice, ProfileSink& sink);

struct LandXmlProfiles {
  std::vector<Profile> profiles;        // the chosen ones, in file order
  LengthUnit unit = LengthUnit::metre;  // the file's, before conversion
  std::optional<InputProblem> problem;  // when set, nothing else counts
};

// The same for a document in memory, every profile kept.
LandXmlProfiles read_landxml_profiles(std::string_view bytes, const ProfileChoice& choice);

#endif  // GRADECHECK_STUDY_LANDXML_PROFILES_H_
