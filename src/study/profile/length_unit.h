// The linear units a profile may come in, and their conversion to metres,
// the only unit the model knows.
#ifndef GRADECHECK_STUDY_LENGTH_UNIT_H_
#define GRADECHECK_STUDY_LENGTH_UNIT_H_

#include <string_view>

enum class LengthUnit {
  metre,
  us_survey_foot,      // 1200/3937 m
  international_foot,  // 0.3048 m
};

// `value` in metres, in double: value × 1200, then ÷ 3937 for the survey
// foot; value × 0.3048 for the international foot; metres as they are.
double to_metres(double value, LengthUnit unit);

// The inverse: metres back in `unit` (÷ 0.3048; × 3937, then ÷ 1200).
double from_metres(double metres, LengthUnit unit);

// "metres", "US survey feet", "international feet": for messages.
std::string_view unit_name(LengthUnit unit);

#endif  // GRADECHECK_STUDY_LENGTH_UNIT_H_
