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

#endif  // GRADECHECK_MODEL_SPEED_CURVE_H_
