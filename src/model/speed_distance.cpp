// Both functions start from the float position curve_position stores, so
// a distance and a speed read off the same start agree with each other and
// with the critical length of a single grade.
#include "model/speed_distance.h"

#include "model/critical_length.h"
#include "model/speed_curve.h"

Computed<std::optional<float>> distance_between_speeds(const SpeedCurve& curve, double from_speed,
                                                       double to_speed) {
  const Computed<std::optional<float>> from = curve_position(curve, from_speed);
  if (!from.ok()) return from.failure();
  if (!from.value()) return std::optional<float>();
  const Computed<std::optional<float>> to = curve_position(curve, to_speed);
  if (!to.ok()) return to.failure();
  if (!to.value()) return std::optional<float>();
  return std::optional<float>(
      static_cast<float>((double(*to.value()) - double(*from.value())) * 1000));
}

Computed<std::optional<float>> speed_after(const SpeedCurve& curve, double speed,
                                           double distance_m) {
  const Computed<std::optional<float>> from = curve_position(curve, speed);
  if (!from.ok()) return from.failure();
  if (!from.value()) return std::optional<float>();
  // Positions along the curve are in km.
  const Computed<double> after = speed_at(curve, double(*from.value()) + distance_m / 1000);
  if (!after.ok()) return after.failure();
  return std::optional<float>(static_cast<float>(after.value()));
}
