// What a profile's geometry says about the file it came from, without
// stopping the study: vertical curves that overlap (the parts of the two
// curves on a tangent are longer than the tangent, so neither curve can be
// as written), and PVIs outside the stations of their alignment.
#ifndef GRADECHECK_STUDY_PROFILE_PROFILE_WARNINGS_H_
#define GRADECHECK_STUDY_PROFILE_PROFILE_WARNINGS_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "study/profile/profile.h"
#include "study/profile/profile_sink.h"
#include "study/profile/station_text.h"

// Writes an internal station (m) as the table does.
using StationWriter = std::function<std::string(double)>;

// One line a warning, for a profile that passed check_profile: each pair of
// overlapping curves, then the first PVI before the alignment's start and
// the last one past its end.
std::vector<std::string> profile_warnings(const Profile& profile, const StationWriter& station);

// The same one PVI at a time, each line handed to `say` as soon as it is
// known, in the order above. `heading` (the profile without its PVIs) must
// outlive the check.
class WarningCheck {
 public:
  using Say = std::function<void(const std::string& line)>;
  WarningCheck(const Profile& heading, StationWriter station, Say say);
  void add(const Pvi& pvi);
  void finish();

 private:
  const Profile& heading_;
  StationWriter station_;
  Say say_;
  std::size_t count_ = 0;
  Pvi last_;
  std::optional<double> first_station_;
};

// Passes every profile on to `next` unchanged, and the warnings of each, its
// stations written as the summary writes them, to `say`.
class WarningSink : public ProfileSink {
 public:
  WarningSink(ProfileSink& next, StationNotation notation, WarningCheck::Say say);
  void begin_profile(const Profile& heading) override;
  void pvi(const Pvi& pvi) override;
  void end_profile() override;

 private:
  ProfileSink& next_;
  StationNotation notation_;
  WarningCheck::Say say_;
  Profile heading_;
  std::optional<WarningCheck> check_;
};

#endif  // GRADECHECK_STUDY_PROFILE_PROFILE_WARNINGS_H_
