// A profile as a table of PVIs: CSV with a header row naming a `station`
// and an `elevation` column (in the unit given, metres unless told; other
// columns are left alone), then one PVI a row. A station may be written in
// plus notation ("12+300.5"). Wholly empty lines are passed over.
#ifndef GRADECHECK_STUDY_PROFILE_CSV_H_
#define GRADECHECK_STUDY_PROFILE_CSV_H_

#include <optional>
#include <string_view>

#include "study/profile/byte_source.h"
#include "study/profile/length_unit.h"
#include "study/profile/profile.h"
#include "study/profile/profile_sink.h"

// Streams the one profile (without names: a CSV file carries none) into
// `sink`, row by row, converted from `unit` to metres. A problem for malformed CSV, a header
// without either column (or with one twice), and a row whose station or elevation is missing or not
// a number; places are lines (column 1). `column_shift` is added to the column of a place on the
// first line (the bytes of a byte order mark taken off before).
std::optional<InputProblem> read_csv_profile(ByteSource& source, ProfileSink& sink,
                                             LengthUnit unit = LengthUnit::metre,
                                             std::size_t column_shift = 0);

struct CsvProfile {
  Profile profile;  // without names: a CSV file carries none
  std::optional<InputProblem> problem;
};

// The same for a table in memory, kept whole.
CsvProfile read_csv_profile(std::string_view bytes, LengthUnit unit = LengthUnit::metre);

#endif  // GRADECHECK_STUDY_PROFILE_CSV_H_
