// One whole case as values: the three stages in the order a run takes them,
// for programs that check many cases in one process. Every figure is the
// one the stages give when a run takes them one by one.
#ifndef GRADECHECK_MODEL_CASE_CHECK_H_
#define GRADECHECK_MODEL_CASE_CHECK_H_

#include <optional>

#include "model/critical_length.h"
#include "model/kinds.h"
#include "model/model_math.h"

enum class CaseOutcome {
  not_level,
  level,
  near_crawl_speed,  // entry speed less 5 km/h below the crawl speed: level
  no_solution_r1,
  no_solution_r2,
  math_failure,
  // A grade below zero whose check stops at the crawl speed, as the study
  // programs report it: the curves, fitted on upgrades, extrapolate to
  // crawl speeds no truck runs. check_case itself never gives it.
  downgrade,
};

struct CaseResult {
  CaseOutcome outcome = CaseOutcome::math_failure;
  std::optional<float> crawl_speed;      // absent when its exponential failed
  std::optional<SpeedCurve> curve;       // formed only past the crawl check
  std::optional<float> critical_length;  // not_level and level only
  std::optional<MathFailure> math_failure;
};

// The crawl speed and its check, then the curve and the critical length.
// Stops at the first stage that decides the outcome or fails.
CaseResult check_case(HighwayKind kind, float entry_speed, float grade, float grade_length);

// The stages that depend on the kind and the grade alone, for a program
// that meets the same grade many times: the crawl speed, and the curve once
// the crawl speed could be formed (whether or not a case then needs it).
struct GradeStages {
  Computed<float> crawl_speed;
  std::optional<Computed<SpeedCurve>> curve;
};
GradeStages grade_stages(HighwayKind kind, float grade);

// check_case for the kind and grade whose stages these are.
CaseResult check_case(const GradeStages& stages, float entry_speed, float grade_length);

#endif  // GRADECHECK_MODEL_CASE_CHECK_H_
