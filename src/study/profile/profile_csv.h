// A profile as a table of PVIs: CSV with a header row naming a `station`
// and an `elevation` column (metres; other columns are left alone), then
// one PVI a row. Wholly empty lines are passed over.
#ifndef GRADECHECK_STUDY_PROFILE_CSV_H_
#define GRADECHECK_STUDY_PROFILE_CSV_H_

#include <optional>
#include <string_view>

#include "study/profile/profile.h"

struct CsvProfile {
  Profile profile;  // without names: a CSV file carries none
  std::optional<InputProblem> problem;
};

// A problem for malformed CSV, a header without either column (or with one
// twice), and a row whose station or elevation is missing or not a number.
CsvProfile read_csv_profile(std::string_view bytes);

#endif  // GRADECHECK_STUDY_PROFILE_CSV_H_
