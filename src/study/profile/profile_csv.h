// A profile as a table of PVIs: CSV with a header row naming a `station`
// and an `elevation` column (in the unit given, metres unless told; other
// columns are left alone), then one PVI a row. A station may be written in
// plus notation ("12+300.5"). Wholly empty lines are passed over.
#ifndef GRADECHECK_STUDY_PROFILE_CSV_H_
#define GRADECHECK_STUDY_PROFILE_CSV_H_

#include <optional>
#include <string_view>

#include "study/profile/length_unit.h"
#include "study/profile/profile.h"

struct CsvProfile {
  Profile profile;  // without names: a CSV file carries none
  std::optional<InputProblem> problem;
};

// The PVIs converted from `unit` to metres. A problem for malformed CSV, a
// header without either column (or with one twice), and a row whose
// station or elevation is missing or not a number.
CsvProfile read_csv_profile(std::string_view bytes, LengthUnit unit = LengthUnit::metre);

#endif  // GRADECHECK_STUDY_PROFILE_CSV_H_
