// The plain records the model's stages pass on: the family a highway type
// selects and the parameters of the speed-distance curve.
#ifndef GRADECHECK_MODEL_KINDS_H_
#define GRADECHECK_MODEL_KINDS_H_

#include <cstddef>

enum class HighwayKind { two_lane, multilane, freeway, unrecognised };

// The width of the highway type as the input holds it: the keywords are
// compared blank-padded to it.
inline constexpr std::size_t highway_type_width = 10;

// Parameters of the logistic speed-distance curve
//   speed(x) = upper_speed + (lower_speed - upper_speed) / (1 + exp((midpoint - x) / scale))
// with x in km along the grade. All zero for an unrecognised kind.
struct SpeedCurve {
  float upper_speed = 0;  // km/h, approached far back along the curve
  float lower_speed = 0;  // km/h, approached far up the grade
  float midpoint = 0;     // km, where the speed is halfway between the two
  float scale = 0;        // km, the distance over which the fall is spread
};

#endif  // GRADECHECK_MODEL_KINDS_H_
