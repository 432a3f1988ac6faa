// The shapes a report line may take and the orders in which a run may write
// them, for checks over many runs (the property test, the whole-case fuzz
// target). Pure; knows nothing of the program's own code.
#ifndef GRADECHECK_TESTS_SUPPORT_REPORT_SHAPE_H_
#define GRADECHECK_TESTS_SUPPORT_REPORT_SHAPE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report_layout.h"

// The layout `line` (without its CR LF) follows, or nothing.
std::optional<Shape> shape_of(std::string_view line);

// How a run's lines relate to the complete reports.
enum class Sequence { not_a_prefix, prefix, complete };
Sequence sequence_of(const std::vector<std::string>& lines);

// Splits `file` into CR LF lines; false when anything else is in it (a
// line without its end, a stray CR or LF).
bool split_whole_lines(std::string_view file, std::vector<std::string>& lines);

#endif  // GRADECHECK_TESTS_SUPPORT_REPORT_SHAPE_H_
