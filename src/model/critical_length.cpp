// Solving the logistic speed-distance curve for a speed, the critical length
// over which a truck loses 5 km/h, and the verdict. Division by zero and
// infinities are part of the arithmetic here: they flow on silently and the
// comparisons decide what they mean.
#include "model/critical_length.h"

#include "run/ending.h"
#include "run/model_math.h"

std::optional<float> curve_position(const SpeedCurve& curve, double speed) {
  const double upper = curve.upper_speed;
  // Inverting speed(x) gives exp((midpoint - x) / scale) = ratio. A ratio
  // that is not above zero means the curve never runs at `speed`; a NaN is
  // not <= 0 and goes on to the logarithm, which ends the run.
  const double ratio = (double(curve.lower_speed) - upper) / (speed - upper) - 1;
  if (ratio <= 0) return std::nullopt;
  return static_cast<float>(double(curve.midpoint) -
                            model_log(ratio) * double(curve.scale));
}

void evaluate_critical_length(const GradeCase& grade_case,
                              const SpeedCurve& curve, ReportWriter& writer) {
  const std::optional<float> entry_position =
      curve_position(curve, grade_case.entry_speed);
  if (!entry_position) {
    write_text(writer, r1_negative_text);
    stop_run();
  }
  // The lower speed stays in double: it is never stored.
  const std::optional<float> drop_position =
      curve_position(curve, double(grade_case.entry_speed) - 5);
  if (!drop_position) {
    write_text(writer, r2_negative_text);
    stop_run();
  }

  // Positions are in km, the critical length in metres.
  const float critical_length = static_cast<float>(
      (double(*drop_position) - double(*entry_position)) * 1000);
  write_line(writer, ReportLine::drop_distance_line, critical_length);

  // A grade at least as long as the critical length costs a truck 5 km/h.
  if (grade_case.grade_length >= critical_length) {
    write_line(writer, ReportLine::at_least_line, grade_case.grade_length,
               critical_length);
    write_text(writer, not_level_text);
  } else {
    write_line(writer, ReportLine::shorter_line, grade_case.grade_length,
               critical_length);
    write_text(writer, level_text);
  }
  stop_run();
}
