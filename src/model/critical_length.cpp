// Solving the logistic speed-distance curve for a speed, the critical length
// over which a truck loses 5 km/h, and the verdict. Division by zero and
// infinities are part of the arithmetic here: they flow on silently and the
// comparisons decide what they mean.
#include "model/critical_length.h"

Computed<std::optional<float>> curve_position(const SpeedCurve& curve, double speed) {
  const double upper = curve.upper_speed;
  // Inverting speed(x) gives exp((midpoint - x) / scale) = ratio. A ratio
  // that is not above zero means the curve never runs at `speed`; a NaN is
  // not <= 0 and goes on to the logarithm, which fails.
  const double ratio = (double(curve.lower_speed) - upper) / (speed - upper) - 1;
  if (ratio <= 0) return std::optional<float>();
  const Computed<double> log_ratio = model_log(ratio);
  if (!log_ratio.ok()) return log_ratio.failure();
  return std::optional<float>(
      static_cast<float>(double(curve.midpoint) - log_ratio.value() * double(curve.scale)));
}

Computed<CriticalLength> critical_length_for(const SpeedCurve& curve, float entry_speed,
                                             float grade_length) {
  CriticalLength result;
  const Computed<std::optional<float>> entry = curve_position(curve, entry_speed);
  if (!entry.ok()) return entry.failure();
  if (!entry.value()) {
    result.verdict = Verdict::no_solution_r1;
    return result;
  }
  // The lower speed stays in double: it is never stored.
  const Computed<std::optional<float>> drop = curve_position(curve, double(entry_speed) - 5);
  if (!drop.ok()) return drop.failure();
  if (!drop.value()) {
    result.verdict = Verdict::no_solution_r2;
    return result;
  }
  result.entry_position = *entry.value();
  result.drop_position = *drop.value();
  // Positions are in km, the critical length in metres.
  result.critical_length =
      static_cast<float>((double(result.drop_position) - double(result.entry_position)) * 1000);
  // A grade at least as long as the critical length costs a truck 5 km/h.
  result.verdict = grade_length >= result.critical_length ? Verdict::not_level : Verdict::level;
  return result;
}
