// The speed chart: the design truck's speed against the distance along the
// grade, from where it enters at the entry speed, with the entry speed, the
// speed 5 km/h lower and the crawl speed as reference lines and markers at
// the critical length and the grade length. Every figure is the model's.
#ifndef GRADECHECK_STUDY_SPEED_CHART_H_
#define GRADECHECK_STUDY_SPEED_CHART_H_

#include <optional>
#include <string>

#include "model/kinds.h"

struct SpeedChartCase {
  HighwayKind kind = HighwayKind::two_lane;
  float entry_speed = 0;              // km/h
  float grade = 0;                    // percent
  std::optional<float> grade_length;  // m; without it no verdict
};

// The whole SVG document. Where the model gives no curve from the entry
// point (the entry speed too near the crawl speed, a curve that never runs
// at the entry speed, a math failure) the chart draws the reference lines
// and says why in words; where the curve never falls to the lower speed it
// draws the curve and says so. The curve's polyline carries its points as
// "distance,speed" pairs (m and km/h, to a hundredth) in data-values.
std::string speed_chart_svg(const SpeedChartCase& chart_case);

#endif  // GRADECHECK_STUDY_SPEED_CHART_H_
