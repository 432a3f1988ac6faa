// The shapes a report line may take and the orders in which a run may write
// them, for checks over many runs (the property test, the whole-case fuzz
// target). Pure; knows nothing of the program's own code.
#ifndef GRADECHECK_TESTS_SUPPORT_REPORT_SHAPE_H_
#define GRADECHECK_TESTS_SUPPORT_REPORT_SHAPE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class Shape {
  entry_echo, grade_echo, length_echo, crawl_line, entry_line, margin_message,
  level_upgrade_line, no_solution_message, drop_distance_line, at_least_line,
  shorter_line, not_level_message, level_message,
};

// The layout `line` (without its CR LF) follows, or nothing.
std::optional<Shape> shape_of(std::string_view line);

// How a run's lines relate to the four complete reports.
enum class Sequence { not_a_prefix, prefix, complete };
Sequence sequence_of(const std::vector<std::string>& lines);

// Splits `file` into CR LF lines; false when anything else is in it (a
// line without its end, a stray CR or LF).
bool split_whole_lines(std::string_view file, std::vector<std::string>& lines);

#endif  // GRADECHECK_TESTS_SUPPORT_REPORT_SHAPE_H_
