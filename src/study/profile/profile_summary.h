// What a profile study says to the person who ran it, on standard error:
// where the profile needs a climbing lane. The table holds the figures.
#ifndef GRADECHECK_STUDY_PROFILE_PROFILE_SUMMARY_H_
#define GRADECHECK_STUDY_PROFILE_PROFILE_SUMMARY_H_

#include <cstddef>
#include <string>
#include <vector>

#include "study/profile/profile_study.h"

// The lines of the summary, one per run: how many tangents are not level
// and where, in travel order, stations to the centimetre; the first
// summary_ranges of them, the table has every one.
//   profile "P" of alignment "A", forward: 2 of 6 tangents not level: 0 to 600, 2000 to 2600
inline constexpr std::size_t summary_ranges = 20;
// Stations as the plans show them (`stations`).
std::vector<std::string> profile_summary(const std::vector<ProfileRun>& runs,
                                         const StationStyle& stations = {});

// The same line for one run, its tangents given one at a time.
class RunSummary {
 public:
  // `names` gives the station equations, `stations` the notation.
  void add(const CheckedTangent& checked, const Profile& names, const StationStyle& stations);
  std::string line(const Profile& names, Direction direction) const;

 private:
  std::string ranges_;
  std::size_t tangents_ = 0;
  std::size_t not_level_ = 0;
  std::size_t failed_ = 0;
};

#endif  // GRADECHECK_STUDY_PROFILE_PROFILE_SUMMARY_H_
