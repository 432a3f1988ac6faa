// A profile file, whichever kind it is, told by its content (never its
// name): LandXML when its first character after a byte order mark and
// white space is '<', in UTF-8 or UTF-16 of either byte order; a CSV table
// of PVIs when its first line is text that looks like a header (a comma,
// or a station or elevation column). An empty file, a gzip-compressed one
// and one that is neither are refused, each saying so.
#ifndef GRADECHECK_STUDY_PROFILE_INPUT_H_
#define GRADECHECK_STUDY_PROFILE_INPUT_H_

#include <optional>
#include <string_view>
#include <vector>

#include "study/profile/byte_source.h"
#include "study/profile/landxml_profiles.h"
#include "study/profile/length_unit.h"
#include "study/profile/profile.h"
#include "study/profile/profile_sink.h"

enum class ProfileFormat { landxml, csv, empty, blank, gzip, neither };

// From the first bytes of the file (format_lookahead of them, or all).
inline constexpr std::size_t format_lookahead = 4096;
ProfileFormat format_of(std::string_view first_bytes);

struct ProfileRead {
  LengthUnit unit = LengthUnit::metre;  // the file's, before conversion
  std::optional<InputProblem> problem;  // when set, what the sink had counts for nothing
};

// Streams every chosen profile into `sink`, each checked PVI by PVI
// (check_profile's rules), and the first problem. A problem of reading
// (malformed input, a choice that matches nothing) counts before any
// problem of the check, whatever comes first in the file. A choice of
// alignment or profile is a problem for a CSV file, which names neither.
// A CSV file's numbers are in `csv_unit` (metres when none is given); a
// LandXML file names its own, and a unit given for one is a problem.
ProfileRead read_profile(ByteSource& source, const ProfileChoice& choice, ProfileSink& sink,
                         std::optional<LengthUnit> csv_unit = std::nullopt);

struct ProfileInput {
  std::vector<Profile> profiles;        // each passed check_profile
  LengthUnit unit = LengthUnit::metre;  // the file's, before conversion
  std::optional<InputProblem> problem;  // when set, nothing else counts
};

// The same for a file in memory, every profile kept.
ProfileInput read_profile_input(std::string_view bytes, const ProfileChoice& choice,
                                std::optional<LengthUnit> csv_unit = std::nullopt);

#endif  // GRADECHECK_STUDY_PROFILE_INPUT_H_
