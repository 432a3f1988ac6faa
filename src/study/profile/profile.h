// A road's vertical profile as its design software hands it over: the points
// of vertical intersection (PVIs) in the order of increasing station, in
// metres, each remembering where in the file it was written so a complaint
// about it can point there. Lines end at CR LF, a lone CR or LF.
#ifndef GRADECHECK_STUDY_PROFILE_H_
#define GRADECHECK_STUDY_PROFILE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "study/common/text_place.h"
#include "study/profile/length_unit.h"
#include "study/profile/station_equation.h"

struct Pvi {
  // Held in double as read (and converted from feet): a float station 100 km
  // down the road resolves only 8 mm, which would bend every grade.
  double station = 0;    // m
  double elevation = 0;  // m
  TextPlace place;       // where in the file the PVI is written
  // The vertical curve at the PVI, if any: its length before the PVI and
  // after it (half a symmetric curve's length each), in m along the
  // stations. Zero where the grades meet without a curve.
  double curve_before = 0;
  double curve_after = 0;
};

struct Profile {
  std::string alignment;  // the alignment's name; empty for a CSV file
  std::string name;       // the profile's name; empty for a CSV file
  std::vector<Pvi> pvis;  // in file order
  // Where the plans' stationing jumps, by increasing internal station (m).
  std::vector<StationEquation> equations = {};
  // The alignment's first and last internal station (m), where the file
  // gives them.
  std::optional<double> alignment_start = {};
  std::optional<double> alignment_end = {};
  // The file's linear unit, before conversion: the unit stations are
  // written back in, in plus notation.
  LengthUnit unit = LengthUnit::metre;
};

// What is wrong with the input, and where: a line and column of the file,
// or none when the complaint is about the file as a whole.
struct InputProblem {
  std::optional<TextPlace> place;
  std::string message;
};

// "profile \"Design\" of alignment \"CL\"", "profile and alignment
// \"CL\"" when the two names are the same, or "the profile" when it has
// no names (a CSV file): for messages and titles.
std::string profile_label(const Profile& profile);

// The same words with the names whole, as they are, for a picture's title.
std::string profile_title(const Profile& profile);

// "PVI 3 of profile ...", counting from 1.
std::string pvi_label(const Profile& profile, std::size_t index);

#endif  // GRADECHECK_STUDY_PROFILE_H_
