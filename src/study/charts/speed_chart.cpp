// The curve is drawn from the model's own solve: the entry point is where
// curve_position puts the entry speed, and each sample is the model's
// speed_at a distance past it. Distances on the chart are metres from the
// entry point; the model's positions are kilometres along its curve.
#include "study/charts/speed_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/case_check.h"
#include "model/critical_length.h"
#include "model/speed_curve.h"
#include "study/charts/chart_page.h"
#include "study/charts/report_figure.h"
#include "study/common/number_text.h"
#include "study/common/result_names.h"
#include "study/svg/chart.h"

namespace {

constexpr int samples = 240;
constexpr double gap = std::numeric_limits<double>::quiet_NaN();

const svg::Stroke curve_stroke{"#0072B2", 3, ""};
const svg::Stroke entry_stroke{"#009E73", 1.5, "8 5"};
const svg::Stroke drop_stroke{"#D55E00", 1.5, "8 5"};
const svg::Stroke crawl_stroke{"#CC79A7", 1.5, "3 4"};
const svg::Stroke critical_stroke{"#D55E00", 1.5, ""};
const svg::Stroke length_stroke{"#404040", 1.5, ""};

// The curve's points for programs that read the chart: distances and
// speeds to a hundredth.
std::string curve_value_text(double value) { return rounded_text(value, 2); }

std::string speed_text(double speed) { return report_figure(float(speed), 1) + " km/h"; }
std::string length_text(float length) { return report_figure(length, 1) + " m"; }

// What the case comes to, in words, and any reason the curve is not drawn.
struct Summary {
  std::string title;
  std::vector<std::string> notes;
};

Summary summary_of(const SpeedChartCase& c, const CaseResult& r) {
  Summary v;
  const std::string drop = speed_text(double(c.entry_speed) - 5);
  switch (r.outcome) {
    case CaseOutcome::not_level:
    case CaseOutcome::level:
      v.title = "critical length " + length_text(*r.critical_length);
      if (c.grade_length)
        v.title += r.outcome == CaseOutcome::not_level ? ", the grade is not level"
                                                       : ", the grade is level";
      break;
    case CaseOutcome::near_crawl_speed:
      v.title = "the grade is level";
      v.notes.push_back("The entry speed is less than 5 km/h above the crawl speed " +
                        speed_text(*r.crawl_speed) + ":");
      v.notes.push_back("no speed loss of 5 km/h is possible, so no curve is drawn.");
      break;
    case CaseOutcome::no_solution_r1:
      v.title = "no solution (R1 is negative)";
      v.notes.push_back("The model's curve never runs at the entry speed: it lies between " +
                        report_figure(std::min(r.curve->lower_speed, r.curve->upper_speed), 1) +
                        " and " + speed_text(std::max(r.curve->lower_speed, r.curve->upper_speed)) +
                        ",");
      v.notes.push_back("so there is no entry point and no curve is drawn.");
      break;
    case CaseOutcome::no_solution_r2:
      v.title = "no solution (R2 is negative)";
      v.notes.push_back("The truck never slows to " + drop + ": its speed levels off at " +
                        speed_text(r.curve->lower_speed) + ".");
      break;
    case CaseOutcome::downgrade:  // not given by check_case; named for completeness
      v.title = "a downgrade";
      v.notes.push_back("The truck holds or gains speed on a downgrade, so no curve is drawn.");
      break;
    case CaseOutcome::math_failure:
      v.title = "no result";
      v.notes.push_back(
          "The model cannot compute this case: " + math_failure_text(*r.math_failure) + ".");
      break;
  }
  return v;
}

}  // namespace

std::string speed_chart_svg(const SpeedChartCase& c) {
  const CaseResult r = check_case(c.kind, c.entry_speed, c.grade, c.grade_length.value_or(0));
  const Summary verdict = summary_of(c, r);

  // The entry point, for the outcomes whose curve has one.
  std::optional<double> entry_km;
  if (r.curve && (r.outcome == CaseOutcome::not_level || r.outcome == CaseOutcome::level ||
                  r.outcome == CaseOutcome::no_solution_r2)) {
    const Computed<std::optional<float>> at = curve_position(*r.curve, c.entry_speed);
    if (at.ok() && at.value()) entry_km = *at.value();
  }

  // Distances: from the entry point to a little past the longer of the
  // grade and the critical length; where the truck never loses 5 km/h, on
  // until it has nearly reached the speed it levels off at.
  double from_m = 0;
  double to_m = std::max(0.0, double(c.grade_length.value_or(0)));
  if (r.critical_length) {
    to_m = std::max(to_m, double(*r.critical_length));
    from_m = std::min(from_m, double(*r.critical_length));
  }
  if (entry_km && r.outcome == CaseOutcome::no_solution_r2) {
    const double near_lower =
        double(r.curve->lower_speed) + (double(c.entry_speed) - r.curve->lower_speed) * 0.05;
    const Computed<std::optional<float>> at = curve_position(*r.curve, near_lower);
    if (at.ok() && at.value()) to_m = std::max(to_m, (*at.value() - *entry_km) * 1000);
  }
  if (!(to_m > from_m)) to_m = from_m + 1000;
  const svg::Ticks x_ticks = svg::linear_ticks(from_m, from_m + (to_m - from_m) * 1.15);

  std::vector<svg::Point> curve;
  if (entry_km) {
    for (int i = 0; i <= samples; ++i) {
      const double x_m = x_ticks.low + (x_ticks.high - x_ticks.low) * i / samples;
      const Computed<double> speed = speed_at(*r.curve, *entry_km + x_m / 1000);
      curve.push_back({x_m, speed.ok() ? speed.value() : gap});
    }
  }

  // Speeds: the reference lines and the curve, with some room above.
  const double entry = c.entry_speed;
  const double drop = entry - 5;
  double low = drop, high = entry;
  const bool crawl_drawn = r.crawl_speed && std::isfinite(*r.crawl_speed);
  if (crawl_drawn) {
    low = std::min(low, double(*r.crawl_speed));
    high = std::max(high, double(*r.crawl_speed));
  }
  for (const svg::Point& p : curve) {
    if (!std::isfinite(p.y)) continue;
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  const double room = (high - low) * 0.2 + 1;
  const svg::Ticks y_ticks = svg::linear_ticks(std::max(0.0, low - room), high + room);

  svg::Document document(chart_page::width, chart_page::height,
                         "gradestudy chart speed: truck speed along the grade");
  std::string title = "Truck speed on a " + report_figure(c.grade, 2) + " % grade, " +
                      std::string(kind_description(c.kind));
  std::vector<std::string> subtitle;
  std::string facts = "Entry speed " + speed_text(entry);
  if (c.grade_length) facts += ", grade length " + length_text(*c.grade_length);
  subtitle.push_back(facts + ": " + verdict.title);
  for (const std::string& note : verdict.notes) subtitle.push_back(note);
  const double top = chart_page::begin(document, title, subtitle);

  svg::Chart chart(document, chart_page::plot_left, top, chart_page::plot_width,
                   chart_page::plot_height(top), {"distance along the grade (m)", x_ticks, false},
                   {"truck speed (km/h)", y_ticks, false});
  chart.draw_axes();
  // The curve first: the reference lines and their labels stay readable on it.
  if (!curve.empty()) chart.series(curve, curve_stroke, curve_value_text);
  chart.horizontal_line(entry, entry_stroke, "entry speed " + speed_text(entry));
  chart.horizontal_line(drop, drop_stroke, "5 km/h below: " + speed_text(drop));
  if (crawl_drawn)
    chart.horizontal_line(*r.crawl_speed, crawl_stroke,
                          "crawl speed " + speed_text(*r.crawl_speed));
  if (r.critical_length)
    chart.vertical_line(*r.critical_length, critical_stroke,
                        "critical length " + length_text(*r.critical_length));
  if (c.grade_length)
    chart.vertical_line(*c.grade_length, length_stroke,
                        "grade length " + length_text(*c.grade_length));
  chart.draw_labels();
  return document.finish();
}
