// The plain records one run passes from stage to stage.
#ifndef GRADECHECK_MODEL_GRADE_CASE_H_
#define GRADECHECK_MODEL_GRADE_CASE_H_

#include <array>

// One case as read from the input file. Before reading, every field is zero
// and the type is ten zero bytes; the reader fills the fields in place.
struct GradeCase {
  static constexpr int type_width = 10;
  std::array<char, type_width> highway_type{};  // blank-padded, never terminated
  float entry_speed = 0;   // km/h
  float grade = 0;         // percent, positive uphill
  float grade_length = 0;  // metres
};

// The model family a highway type selects.
enum class HighwayKind { two_lane, multilane, freeway, unrecognised };

// Parameters of the logistic speed-distance curve
//   speed(x) = upper_speed + (lower_speed - upper_speed) / (1 + exp((midpoint - x) / scale))
// with x in km along the grade. All zero for an unrecognised kind.
struct SpeedCurve {
  float upper_speed = 0;  // km/h, approached far back along the curve
  float lower_speed = 0;  // km/h, approached far up the grade
  float midpoint = 0;     // km, where the speed is halfway between the two
  float scale = 0;        // km, the distance over which the fall is spread
};

#endif  // GRADECHECK_MODEL_GRADE_CASE_H_
