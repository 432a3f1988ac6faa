// Grades are made as decimal text and converted like any other number, so
// a chart's grade is exactly the grade the same decimal gives in a batch.
#include "study/charts/critical_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/case_check.h"
#include "study/charts/chart_page.h"
#include "study/charts/report_figure.h"
#include "study/common/number_text.h"
#include "study/common/result_names.h"
#include "study/common/study_error.h"
#include "study/svg/chart.h"

namespace {

constexpr std::size_t max_grades = 100000;
constexpr double gap = std::numeric_limits<double>::quiet_NaN();

// Digits after the period of a plain number, or 9 when it has an exponent.
int fraction_digits(std::string_view text) {
  if (text.find_first_of("eE") != std::string_view::npos) return 9;
  const std::size_t period = text.find('.');
  return period == std::string_view::npos ? 0 : int(text.size() - period - 1);
}

// In double, for the arithmetic of the range; within single precision, as
// every grade must be.
double range_number(std::string_view text, std::string_view whole) {
  const std::optional<double> value = parse_decimal(text);
  if (parse_number_text(text).status != NumberTextStatus::ok || !value)
    throw StudyError("--grades \"" + std::string(whole) +
                     "\": FROM:TO:STEP must be three plain numbers");
  return *value;
}

std::string shortest_of(double value) { return shortest_text(float(value)); }

}  // namespace

std::vector<float> grade_range(std::string_view text) {
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos)
    throw StudyError("--grades \"" + std::string(text) +
                     "\": FROM:TO:STEP must be three plain numbers");
  const std::string_view from_text = text.substr(0, first);
  const std::string_view to_text = text.substr(first + 1, second - first - 1);
  const std::string_view step_text = text.substr(second + 1);
  const double from = range_number(from_text, text);
  const double to = range_number(to_text, text);
  const double step = range_number(step_text, text);
  if (!(step > 0)) throw StudyError("--grades: STEP must be above zero");
  if (to < from) throw StudyError("--grades: TO must not be below FROM");
  const double count = std::floor((to - from) / step + 1e-6) + 1;
  if (!(count <= double(max_grades)))
    throw StudyError("--grades: more than " + std::to_string(max_grades) + " grades");
  const int digits = std::max(fraction_digits(from_text), fraction_digits(step_text));
  std::vector<float> grades;
  // Room for a sign, the 39 digits before the point of a value within
  // single precision, the point and as many decimals as the text gave.
  std::string decimal(48 + std::size_t(digits), '\0');
  for (std::size_t i = 0; i < std::size_t(count); ++i) {
    const auto written = std::to_chars(decimal.data(), decimal.data() + decimal.size(),
                                       from + double(i) * step, std::chars_format::fixed, digits);
    grades.push_back(
        parse_number_text(std::string_view(decimal.data(), written.ptr - decimal.data())).value);
  }
  return grades;
}

std::vector<CriticalSeries> critical_series(HighwayKind kind,
                                            const std::vector<float>& entry_speeds,
                                            const std::vector<float>& grades) {
  std::vector<CriticalSeries> all;
  for (const float entry_speed : entry_speeds) {
    CriticalSeries series;
    series.entry_speed = entry_speed;
    for (const float grade : grades)
      series.lengths.push_back(check_case(kind, entry_speed, grade, 0).critical_length);
    all.push_back(std::move(series));
  }
  return all;
}

std::string critical_chart_svg(HighwayKind kind, const std::vector<float>& grades,
                               const std::vector<CriticalSeries>& series, bool log_lengths) {
  // The drawable lengths fix the length axis.
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  bool gaps = false;
  for (const CriticalSeries& s : series)
    for (const std::optional<float>& length : s.lengths) {
      const bool drawn = length && std::isfinite(*length) && (!log_lengths || *length > 0);
      gaps = gaps || !drawn;
      if (!drawn) continue;
      low = std::min(low, double(*length));
      high = std::max(high, double(*length));
    }
  const bool any = low <= high;
  if (!any) {
    low = log_lengths ? 10 : 0;
    high = 1000;
  }
  const svg::Ticks y_ticks =
      log_lengths ? svg::log_ticks(low, high) : svg::linear_ticks(std::min(0.0, low), high);
  const svg::Ticks x_ticks = svg::linear_ticks(grades.front(), grades.back(), 10);

  svg::Document document(chart_page::width, chart_page::height,
                         "gradestudy chart critical: critical length against grade");
  std::vector<std::string> subtitle;
  subtitle.push_back("The distance over which the design truck loses 5 km/h, for each entry speed");
  if (!any)
    subtitle.push_back("No grade in the range has a critical length at these entry speeds.");
  else if (gaps)
    subtitle.push_back("Gaps: grades where the model gives no critical length.");
  // Every line is named, even a single one, above the plot where it
  // hides nothing.
  std::vector<svg::LegendEntry> legend;
  for (std::size_t i = 0; i < series.size(); ++i)
    legend.push_back(
        {"entry " + report_figure(series[i].entry_speed, 1) + " km/h", svg::series_stroke(i, 2.5)});
  const double top = chart_page::begin(
      document, "Critical length, " + std::string(kind_description(kind)), subtitle, legend);
  svg::Chart chart(document, chart_page::plot_left, top, chart_page::plot_width,
                   chart_page::plot_height(top), {"grade (%)", x_ticks, false},
                   {"critical length (m)", y_ticks, log_lengths});
  chart.draw_axes();

  for (std::size_t i = 0; i < series.size(); ++i) {
    std::vector<svg::Point> points;
    for (std::size_t g = 0; g < grades.size(); ++g) {
      const std::optional<float>& length = series[i].lengths[g];
      const bool drawn = length && std::isfinite(*length) && (!log_lengths || *length > 0);
      points.push_back({double(grades[g]), drawn ? double(*length) : gap});
    }
    chart.series(points, legend[i].stroke, shortest_of);
  }
  return document.finish();
}
