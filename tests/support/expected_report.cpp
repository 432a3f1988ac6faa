// Each line's fields are filled in the order the line shows them; which
// figure goes in which field follows from the line's kind alone.
#include "expected_report.h"

#include <charconv>
#include <utility>

#include "report/format_fixed.h"
#include "report_layout.h"

namespace {

// The figures of a line's first and second field.
std::pair<float, float> figures_of(Shape shape, const ReportCase& report) {
  const float crawl = report.crawl_speed.value_or(0);
  const float critical = report.critical_length.value_or(0);
  switch (shape) {
    case Shape::entry_echo:
    case Shape::entry_line:
      return {report.entry_speed, 0};
    case Shape::grade_echo:
    case Shape::level_upgrade_line:
      return {report.grade, 0};
    case Shape::length_echo:
      return {report.grade_length, 0};
    case Shape::crawl_line:
      return {crawl, 0};
    case Shape::drop_distance_line:
      return {critical, 0};
    case Shape::at_least_line:
    case Shape::shorter_line:
      return {report.grade_length, critical};
    default:
      return {0, 0};
  }
}

std::string field_text(float value, Field field) {
  if (field.width == 0) return "";
  return format_fixed(value, static_cast<int>(field.width), static_cast<int>(field.decimals));
}

std::string line_of(const Layout& layout, const ReportCase& report) {
  const auto [first, second] = figures_of(layout.shape, report);
  return std::string(layout.before) + field_text(first, layout.field) + std::string(layout.after) +
         field_text(second, layout.second) + std::string(layout.after_second);
}

}  // namespace

std::optional<float> figure_of(std::string_view cell) {
  if (cell.empty()) return std::nullopt;
  float value = 0;
  std::from_chars(cell.data(), cell.data() + cell.size(), value);
  return value;
}

std::vector<std::string> expected_report(const ReportCase& report) {
  std::vector<std::string> lines;
  if (report.outcome == "math_failure") {
    // Any complete report starts with the echo lines and the crawl line.
    const auto start = complete_report("level").first(report.crawl_speed ? 4 : 3);
    for (const Layout* layout : start) lines.push_back(line_of(*layout, report));
    return lines;
  }
  for (const Layout* layout : complete_report(report.outcome))
    lines.push_back(line_of(*layout, report));
  return lines;
}
