// The one case of a run as the input file gives it.
#ifndef GRADECHECK_INPUT_GRADE_CASE_H_
#define GRADECHECK_INPUT_GRADE_CASE_H_

#include <array>

// Before reading, every field is zero and the type is ten zero bytes; the
// reader fills the fields in place.
struct GradeCase {
  static constexpr int type_width = 10;
  std::array<char, type_width> highway_type{};  // blank-padded, never terminated
  float entry_speed = 0;                        // km/h
  float grade = 0;                              // percent, positive uphill
  float grade_length = 0;                       // metres
};

#endif  // GRADECHECK_INPUT_GRADE_CASE_H_
