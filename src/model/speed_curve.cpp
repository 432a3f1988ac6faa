// The fitted pieces of the four curve parameters for each highway kind.
// Every breakpoint and constant is the float nearest the decimal written
// here; pieces are tried top to bottom and the last takes every other grade.
// Neighbouring pieces do not meet exactly at a breakpoint: the step is part
// of the fit. Where a shift differs from its breakpoint (two-lane
// upper_speed above 10 uses grade - 9, midpoint above 2 grade - 0.014799),
// the shift is what the fit was made with.
#include "model/speed_curve.h"

#include "model/fitted_piece.h"

namespace {

using enum Form;

struct CurvePieces {
  std::span<const Piece> upper_speed;
  std::span<const Piece> lower_speed;
  std::span<const Piece> midpoint;
  std::span<const Piece> scale;
};

// The tables keep their columns aligned, so each row reads like its source.
// clang-format off
// Two-lane highway. midpoint and scale share their first test, grade <= 2.
//   breakpoint form            a          b         c           d
constexpr Piece two_lane_upper_speed[] = {
    {1.25f,     logistic_plus,  0.94459f,  0.18804f, 41.34f,     123.14f},
    {6.0f,      decay_plus,     1.25f,     3.41723f, 55.42065f,  102.38408f},
    {8.0f,      decay_plus,     6.0f,      2.57643f, 8.89087f,   107.56913f},
    {10.0f,     decay_plus,     8.0f,      1.62974f, 3.42347f,   108.23653f},
    {unbounded, decay_plus,     9.0f,      3.72767f, 3.6125f,    106.4775f},
};
constexpr Piece two_lane_lower_speed[] = {
    {unbounded, decay_plus,     0.6f,      5.02991f, 80.3349f,   14.71135f},
};
constexpr Piece two_lane_midpoint[] = {
    {2.0f,      line_minus,     0,         0,        0.83989f,   2.17783f},
    {4.0f,      logistic_minus, 0.014799f, 1.0453f,  6.40946f,   6.0639f},
    {6.0f,      logistic_plus,  4.4583f,   0.31334f, 0.12565f,   0.18338f},
    {8.0f,      logistic_from,  7.7349f,   0.59914f, 0.043f,     0.31037f},
    {unbounded, logistic_from,  9.632f,    2.0818f,  0.15637f,   0.33321f},
};
constexpr Piece two_lane_scale[] = {
    {2.0f,      logistic_from,  3.3951f,   1.8609f,  1.878f,     1.3381f},
    {6.0f,      decay_plus,     2.0f,      3.15618f, 0.67823f,   0.05851f},
    {unbounded, decay_plus,     6.0f,      3.33893f, 0.18063f,   0.07023f},
};

// Multilane highway.
//   breakpoint form            a          b         c           d
constexpr Piece multilane_upper_speed[] = {
    {1.0f,      line_plus,      0,         0,        32.56667f,  123.55333f},
    {4.0f,      decay_plus,     1.0f,      5.28915f, 82.49442f,  74.00191f},
    {6.0f,      decay_plus,     4.0f,      1.7126f,  12.00677f,  108.96035f},
    {8.0f,      line_from,      0,         0,        2.08f,      125.10333f},
    {unbounded, decay_plus,     8.0f,      1.32666f, 1.60556f,   106.8444f},
};
constexpr Piece multilane_lower_speed[] = {
    {unbounded, decay_plus,     0.7f,      3.94297f, 77.78644f,  16.06992f},
};
constexpr Piece multilane_midpoint[] = {
    {2.5f,      logistic_minus, 0.44885f,  0.65874f, 7.12357f,   6.8497f},
    {5.0f,      logistic_minus, 2.2567f,   0.57494f, 1.06019f,   0.66277f},
    {unbounded, logistic_from,  8.5222f,   3.0709f,  0.33098f,   0.46698f},
};
constexpr Piece multilane_scale[] = {
    {4.0f,      decay_minus,    0.7f,      3.22138f, 1.43412f,   0.10896f},
    {6.0f,      decay_plus,     4.0f,      2.22753f, 0.29564f,   0.11617f},
    {unbounded, decay_plus,     6.0f,      3.17017f, 0.16688f,   0.069451f},
};

// Freeway. lower_speed, midpoint and scale share their first test,
// grade <= 2.5. The first midpoint piece adds its shift to the grade, and
// the first lower_speed and scale pieces divide the grade itself.
//   breakpoint form            a          b         c           d
constexpr Piece freeway_upper_speed[] = {
    {0.5f,      line_plus,      0,         0,        0.125f,     194.1675f},
    {1.5f,      logistic_from,  1.1416f,   0.38081f, 37.91f,     200.16f},
    {2.5f,      decay_plus,     1.5f,      7.58057f, 132.53981f, 40.35019f},
    {4.0f,      decay_plus,     2.5f,      3.54411f, 43.09185f,  113.41815f},
    {5.0f,      decay_plus,     4.0f,      4.40704f, 29.55559f,  112.08441f},
    {unbounded, decay_plus,     5.0f,      0.86234f, 5.11364f,   130.52637f},
};
constexpr Piece freeway_lower_speed[] = {
    {2.5f,      decay_minus,    0,         5.68314f, 121.15229f, 12.0404f,   Shift::none},
    {unbounded, decay_plus,     2.5f,      3.5932f,  47.27075f,  18.79822f},
};
constexpr Piece freeway_midpoint[] = {
    {2.5f,      logistic_minus, 0.62556f,  0.90426f, 11.40123f,  10.759f,    Shift::plus_a},
    {4.5f,      logistic_minus, 2.2507f,   0.51267f, 0.70497f,   0.14184f},
    {unbounded, logistic_from,  5.8835f,   0.35501f, 0.06905f,   0.55445f},
};
constexpr Piece freeway_scale[] = {
    {2.5f,      decay_minus,    0,         7.11252f, 3.14882f,   1.43227f,   Shift::none},
    {unbounded, decay_plus,     2.5f,      2.37222f, 0.65236f,   0.136771f},
};
// clang-format on

constexpr CurvePieces two_lane_curve{two_lane_upper_speed, two_lane_lower_speed, two_lane_midpoint,
                                     two_lane_scale};
constexpr CurvePieces multilane_curve{multilane_upper_speed, multilane_lower_speed,
                                      multilane_midpoint, multilane_scale};
constexpr CurvePieces freeway_curve{freeway_upper_speed, freeway_lower_speed, freeway_midpoint,
                                    freeway_scale};

// The parameters are formed in this order, so when more than one
// exponential fails, the first of them is the failure.
Computed<SpeedCurve> curve_from(const CurvePieces& pieces, float grade) {
  SpeedCurve curve;
  const struct {
    std::span<const Piece> pieces;
    float SpeedCurve::*field;
  } parameters[] = {
      {pieces.upper_speed, &SpeedCurve::upper_speed},
      {pieces.lower_speed, &SpeedCurve::lower_speed},
      {pieces.midpoint, &SpeedCurve::midpoint},
      {pieces.scale, &SpeedCurve::scale},
  };
  for (const auto& parameter : parameters) {
    const Computed<float> value = evaluate_at(parameter.pieces, grade);
    if (!value.ok()) return value.failure();
    curve.*parameter.field = value.value();
  }
  return curve;
}

}  // namespace

Computed<SpeedCurve> speed_curve_for(HighwayKind kind, float grade) {
  switch (kind) {
    case HighwayKind::two_lane:
      return curve_from(two_lane_curve, grade);
    case HighwayKind::multilane:
      return curve_from(multilane_curve, grade);
    case HighwayKind::freeway:
      return curve_from(freeway_curve, grade);
    case HighwayKind::unrecognised:
      break;
  }
  return SpeedCurve{};
}

Computed<double> speed_at(const SpeedCurve& curve, double x_km) {
  const double upper = curve.upper_speed;
  const Computed<double> e = model_exp((double(curve.midpoint) - x_km) / double(curve.scale));
  if (!e.ok()) return e;
  return upper + (double(curve.lower_speed) - upper) / (1 + e.value());
}
