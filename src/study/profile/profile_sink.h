// Where a reader hands the profiles it reads, one PVI at a time, so a
// profile of any length need not be held to be checked and tabled.
#ifndef GRADECHECK_STUDY_PROFILE_SINK_H_
#define GRADECHECK_STUDY_PROFILE_SINK_H_

#include <vector>

#include "study/profile/profile.h"

class ProfileSink {
 public:
  virtual ~ProfileSink() = default;
  // The profile without its PVIs: names (both empty for a CSV file),
  // station equations, the alignment's stations and the file's unit.
  virtual void begin_profile(const Profile& heading) = 0;
  virtual void pvi(const Pvi& pvi) = 0;
  virtual void end_profile() = 0;
};

// Keeps every profile whole, for callers that want them all at once.
class ProfileCollector : public ProfileSink {
 public:
  void begin_profile(const Profile& heading) override { profiles.push_back(heading); }
  void pvi(const Pvi& pvi) override { profiles.back().pvis.push_back(pvi); }
  void end_profile() override {}

  std::vector<Profile> profiles;
};

#endif  // GRADECHECK_STUDY_PROFILE_SINK_H_
