// The last model stage: where on the curve the truck runs at the entry speed
// and 5 km/h slower, the distance between the two, and the verdict.
#ifndef GRADECHECK_MODEL_CRITICAL_LENGTH_H_
#define GRADECHECK_MODEL_CRITICAL_LENGTH_H_

#include <optional>

#include "model/grade_case.h"
#include "report/report_writer.h"

// The position in km where the curve runs at `speed`, or nothing when the
// ratio (lower - upper) / (speed - upper) - 1 is not above zero. May end the
// run through model_log.
std::optional<float> curve_position(const SpeedCurve& curve, double speed);

// Writes the no-solution message, or the critical length and the verdict,
// and ends the run normally.
[[noreturn]] void evaluate_critical_length(const GradeCase& grade_case,
                                           const SpeedCurve& curve,
                                           ReportWriter& writer);

#endif  // GRADECHECK_MODEL_CRITICAL_LENGTH_H_
