// The four values of a case as text gives them (a CSV cell, a command-line
// option) and the words gradestudy writes for the model's results. One
// place, so batch, charts and every other command read and name alike.
#ifndef GRADECHECK_STUDY_CASE_FIELDS_H_
#define GRADECHECK_STUDY_CASE_FIELDS_H_

#include <optional>
#include <string>
#include <string_view>

#include "model/case_check.h"
#include "model/kinds.h"
#include "model/model_math.h"
#include "study/number_memo.h"

// "TWO", "MULTI" or "FREEWAY", exactly (case and all, no blanks), matched
// by the model's own comparison; nothing for anything else.
std::optional<HighwayKind> parse_highway_type(std::string_view text);

// "two_lane", "multilane", "freeway"; "" for unrecognised.
std::string_view kind_name(HighwayKind kind);

// "not_level", "level", "near_crawl_speed", "no_solution_r1",
// "no_solution_r2", "math_failure".
std::string_view outcome_name(CaseOutcome outcome);

// "exp: OVERFLOW".
std::string math_failure_text(MathFailure failure);

// A figure as gradecheck's report shows it, without the field's padding:
// `decimals` decimals of the exact stored value, rounded half to even
// (report/format_fixed.h): report_figure(55.539764f, 1) is "55.5".
std::string report_figure(float value, int decimals);

// "two-lane highway", "multilane highway", "freeway".
std::string_view kind_description(HighwayKind kind);

// `text` in double quotes for a message: a quote or backslash gets a
// backslash, a control byte shows as \xNN, and more than 40 bytes are cut
// with "..." after the closing quote.
std::string quoted_for_message(std::string_view text);

// The type's value, or nothing and in `message` why not, naming the value
// by `name`: `type "two" is not TWO, MULTI or FREEWAY`.
std::optional<HighwayKind> read_type(std::string_view name, std::string_view text,
                                     std::string& message);
// A number's value, or nothing and in `message` why not: `grade "four" is
// not a number`, `grade_length "1e39" is out of range for single precision`.
// With a memo, the conversion is looked up there first.
std::optional<float> read_number(std::string_view name, std::string_view text,
                                 std::string& message, NumberMemo* memo = nullptr);

#endif  // GRADECHECK_STUDY_CASE_FIELDS_H_
