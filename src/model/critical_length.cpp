// Placeholder until the model lands.
#include "model/critical_length.h"

#include "run/ending.h"

std::optional<float> curve_position(const SpeedCurve&, double) { return {}; }
void evaluate_critical_length(const GradeCase&, const SpeedCurve&,
                              ReportWriter&) {
  stop_run();
}
