// The words gradestudy writes for the model's kinds and results: in CSV
// columns, which programs read, and in chart titles, which people read.
#ifndef GRADECHECK_STUDY_COMMON_RESULT_NAMES_H_
#define GRADECHECK_STUDY_COMMON_RESULT_NAMES_H_

#include <string>
#include <string_view>

#include "model/case_check.h"
#include "model/kinds.h"
#include "model/model_math.h"

// "two_lane", "multilane", "freeway"; "" for unrecognised.
std::string_view kind_name(HighwayKind kind);

// "not_level", "level", "near_crawl_speed", "no_solution_r1",
// "no_solution_r2", "math_failure", "downgrade".
std::string_view outcome_name(CaseOutcome outcome);

// "exp: OVERFLOW".
std::string math_failure_text(MathFailure failure);

// "two-lane highway", "multilane highway", "freeway".
std::string_view kind_description(HighwayKind kind);

#endif  // GRADECHECK_STUDY_COMMON_RESULT_NAMES_H_
