// The second model stage: the four parameters of the speed-distance curve
// for a highway kind and grade, each a fitted function of the grade made of
// pieces with breakpoints.
#ifndef GRADECHECK_MODEL_SPEED_CURVE_H_
#define GRADECHECK_MODEL_SPEED_CURVE_H_

#include "model/kinds.h"
#include "model/model_math.h"

// The curve for `kind` at `grade` (percent); all zero when unrecognised.
// Fails with the first exponential that cannot be formed.
Computed<SpeedCurve> speed_curve_for(HighwayKind kind, float grade);

// The curve's speed in km/h at `x_km` along it,
//   upper_speed + (lower_speed - upper_speed) / (1 + exp((midpoint - x_km) / scale))
// in double precision, one rounding per operation in that order, not
// stored. The inverse of curve_position (model/critical_length.h), for
// drawing the curve. Fails when the exponential cannot be formed.
Computed<double> speed_at(const SpeedCurve& curve, double x_km);

#endif  // GRADECHECK_MODEL_SPEED_CURVE_H_
