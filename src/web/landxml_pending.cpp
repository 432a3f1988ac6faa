// LandXML in the page: until the interpretation of a LandXML file stands
// apart from the command's XML parser, whose library Debian does not build
// for WebAssembly, the page reads CSV profiles alone and says so.
#include "study/profile/landxml_profiles.h"

LandXmlProfiles read_landxml_profiles(std::span<char>, const ProfileChoice&) {
  LandXmlProfiles read;
  read.problem = InputProblem{std::nullopt,
                              "LandXML is not read in the page yet: export the profile as CSV "
                              "(station,elevation) or use gradestudy profile"};
  return read;
}
