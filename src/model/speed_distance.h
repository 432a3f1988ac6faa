// Travel along a speed-distance curve between two speeds: how far the truck
// runs while its speed goes from one to the other, and what speed it has
// a given distance on. A truck that enters a grade at less than the curve's
// top speed is taken to be where the curve already runs at that speed, so
// these are what a chain of grades needs to carry a speed from one grade
// into the next.
#ifndef GRADECHECK_MODEL_SPEED_DISTANCE_H_
#define GRADECHECK_MODEL_SPEED_DISTANCE_H_

#include <optional>

#include "model/kinds.h"
#include "model/model_math.h"

// The distance in metres from where the curve runs at `from_speed` to where
// it runs at `to_speed`, each position solved by curve_position and stored
// as a float, then float((to - from) × 1000) exactly as the critical length
// is formed: with to_speed = from_speed − 5 it is critical_length_for's
// figure to the bit. Negative when to_speed comes first along the curve.
// Nothing when the curve never runs at one of the two speeds.
Computed<std::optional<float>> distance_between_speeds(const SpeedCurve& curve, double from_speed,
                                                       double to_speed);

// The curve's speed `distance_m` metres further on than where it runs at
// `speed`, stored as a float; nothing when it never runs at `speed`.
Computed<std::optional<float>> speed_after(const SpeedCurve& curve, double speed,
                                           double distance_m);

#endif  // GRADECHECK_MODEL_SPEED_DISTANCE_H_
