// Stations in plus notation, as plans write them: whole stations, a plus,
// then the distance past the station. A station is 1,000 m in metres
// ("12+300.000", three decimals) and 100 ft in either foot ("31+50.00",
// two decimals).
#ifndef GRADECHECK_STUDY_PROFILE_PLUS_NOTATION_H_
#define GRADECHECK_STUDY_PROFILE_PLUS_NOTATION_H_

#include <optional>
#include <string>
#include <string_view>

#include "study/profile/length_unit.h"

// `value` (in `unit`) rounded to the unit's decimals first, then split, so
// 999.9996 m is "1+000.000"; the part past the plus is padded with zeros
// ("12+005.000", "31+05.00"). A negative station carries its sign in front
// ("-0+050.000").
std::string plus_text(double value, LengthUnit unit);

// The value (in `unit`) of `text` in plus notation: an optional sign,
// digits, '+', then a plain decimal below one station ("12+300.5",
// "31+50", "0+000"). Nothing for any other text.
std::optional<double> parse_plus(std::string_view text, LengthUnit unit);

#endif  // GRADECHECK_STUDY_PROFILE_PLUS_NOTATION_H_
