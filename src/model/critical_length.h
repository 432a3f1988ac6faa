// The last model stage: where on the curve the truck runs at the entry speed
// and 5 km/h slower, the distance between the two, and the verdict.
#ifndef GRADECHECK_MODEL_CRITICAL_LENGTH_H_
#define GRADECHECK_MODEL_CRITICAL_LENGTH_H_

#include <optional>

#include "model/kinds.h"
#include "model/model_math.h"

// The position in km where the curve runs at `speed`, or nothing when the
// ratio (lower - upper) / (speed - upper) - 1 is not above zero. Fails when
// the logarithm of the ratio cannot be formed (a NaN ratio).
Computed<std::optional<float>> curve_position(const SpeedCurve& curve, double speed);

enum class Verdict {
  not_level,       // the grade is at least as long as the critical length
  level,           // the grade is shorter
  no_solution_r1,  // the curve never runs at the entry speed
  no_solution_r2,  // the curve never runs at the entry speed less 5 km/h
};

struct CriticalLength {
  Verdict verdict = Verdict::no_solution_r1;
  // Set for not_level and level only.
  float entry_position = 0;   // km
  float drop_position = 0;    // km
  float critical_length = 0;  // m
};

// Solves the curve for the entry speed, then for 5 km/h less (only when the
// first has a solution), and compares the distance with the grade length.
Computed<CriticalLength> critical_length_for(const SpeedCurve& curve, float entry_speed,
                                             float grade_length);

#endif  // GRADECHECK_MODEL_CRITICAL_LENGTH_H_
