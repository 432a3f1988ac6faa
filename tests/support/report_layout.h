// The report's lines as a reader of result.txt sees them: the literal text
// and the fixed-width number fields of each layout, and the lines of each
// complete report. Written once, for matching lines of unknown values
// (report_shape.h) and for composing the report a case must give
// (expected_report.h). Pure.
#ifndef GRADECHECK_TESTS_SUPPORT_REPORT_LAYOUT_H_
#define GRADECHECK_TESTS_SUPPORT_REPORT_LAYOUT_H_

#include <cstddef>
#include <span>
#include <string_view>

enum class Shape {
  entry_echo,
  grade_echo,
  length_echo,
  crawl_line,
  entry_line,
  margin_message,
  level_upgrade_line,
  no_solution_message,
  drop_distance_line,
  at_least_line,
  shorter_line,
  not_level_message,
  level_message,
};

// A number field: width and decimals; width 0 for none.
struct Field {
  std::size_t width = 0;
  std::size_t decimals = 0;
};

// before, field, after, second field, after_second, in that order.
struct Layout {
  Shape shape;
  std::string_view before;
  Field field;
  std::string_view after;
  Field second{};
  std::string_view after_second{};
};

// Every layout a line may follow; no_solution_message has two (R1, R2).
std::span<const Layout> all_layouts();

// The lines of the complete report that ends in `outcome`, named as
// gradestudy names it ("not_level", "level", "near_crawl_speed",
// "no_solution_r1", "no_solution_r2"); empty for any other name.
std::span<const Layout* const> complete_report(std::string_view outcome);

// The outcome names complete_report knows, in its order.
std::span<const std::string_view> complete_outcomes();

#endif  // GRADECHECK_TESTS_SUPPORT_REPORT_LAYOUT_H_
