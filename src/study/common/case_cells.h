// The four values of a case as text gives them (a CSV cell, a command-line
// option): one reading, so batch, charts and profile accept and refuse
// alike.
#ifndef GRADECHECK_STUDY_COMMON_CASE_CELLS_H_
#define GRADECHECK_STUDY_COMMON_CASE_CELLS_H_

#include <optional>
#include <string>
#include <string_view>

#include "model/kinds.h"
#include "study/common/number_text.h"

// "TWO", "MULTI" or "FREEWAY", exactly (case and all, no blanks), matched
// by the model's own comparison; nothing for anything else.
std::optional<HighwayKind> parse_highway_type(std::string_view text);

// The type's value, or nothing and in `message` why not, naming the value
// by `name`: `type "two" is not TWO, MULTI or FREEWAY`.
std::optional<HighwayKind> read_type(std::string_view name, std::string_view text,
                                     std::string& message);
// A number's value, or nothing and in `message` why not: `grade "four" is
// not a number`, `grade_length "1e39" is out of range for single precision`.
// With a memo (the fast reading of a column of numbers), a short decimal is
// converted by its one division (parse_short_decimal) and any other number
// looked up in the memo first; the value is the same either way.
std::optional<float> read_number(std::string_view name, std::string_view text, std::string& message,
                                 NumberMemo* memo = nullptr);

#endif  // GRADECHECK_STUDY_COMMON_CASE_CELLS_H_
