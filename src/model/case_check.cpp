// The stages chained as values, in the order of a run.
#include "model/case_check.h"

#include "model/crawl_speed.h"
#include "model/speed_curve.h"

namespace {

// Has no default label; the return after the switch catches a value outside the four listed and
// turns it into math_failure.
CaseOutcome outcome_of(Verdict verdict) {
  switch (verdict) {
    case Verdict::not_level:
      return CaseOutcome::not_level;
    case Verdict::level:
      return CaseOutcome::level;
    case Verdict::no_solution_r1:
      return CaseOutcome::no_solution_r1;
    case Verdict::no_solution_r2:
      return CaseOutcome::no_solution_r2;
  }
  return CaseOutcome::math_failure;
}

}  // namespace

// The curve is formed only when the crawl speed succeeded, so an empty `curve` goes with a failed
// crawl speed.
GradeStages grade_stages(HighwayKind kind, float grade) {
  GradeStages stages{crawl_speed_for(kind, grade), std::nullopt};
  if (stages.crawl_speed.ok()) stages.curve = speed_curve_for(kind, grade);
  return stages;
}

namespace {

// The check from the crawl speed on; `curve` gives the speed curve, asked
// for only past the crawl check, so a case that stops there never forms it.
template <typename Curve>
CaseResult check_from(const Computed<float>& crawl_speed, Curve curve, float entry_speed,
                      float grade_length) {
  CaseResult result;
  if (!crawl_speed.ok()) {
    result.math_failure = crawl_speed.failure();
    return result;
  }
  // Stored before the later stages, so a result that stops at any of them still carries the crawl
  // speed.
  result.crawl_speed = crawl_speed.value();
  if (entry_near_crawl_speed(entry_speed, crawl_speed.value())) {
    result.outcome = CaseOutcome::near_crawl_speed;
    return result;
  }
  // The reference binds to either kind of `curve`: a returned temporary lives until this function
  // ends, a stored curve is used without a copy.
  const Computed<SpeedCurve>& formed = curve();
  if (!formed.ok()) {
    result.math_failure = formed.failure();
    return result;
  }
  result.curve = formed.value();
  const Computed<CriticalLength> critical =
      critical_length_for(formed.value(), entry_speed, grade_length);
  if (!critical.ok()) {
    result.math_failure = critical.failure();
    return result;
  }
  result.outcome = outcome_of(critical.value().verdict);
  // For the two no-solution verdicts the length is not copied and `critical_length` stays as
  // constructed.
  if (result.outcome == CaseOutcome::not_level || result.outcome == CaseOutcome::level)
    result.critical_length = critical.value().critical_length;
  return result;
}

}  // namespace

CaseResult check_case(HighwayKind kind, float entry_speed, float grade, float grade_length) {
  return check_from(
      crawl_speed_for(kind, grade), [&] { return speed_curve_for(kind, grade); }, entry_speed,
      grade_length);
}

// `stages.curve` must hold a value whenever `stages.crawl_speed` is ok, as grade_stages arranges;
// with a failed crawl speed check_from returns before the dereference.
CaseResult check_case(const GradeStages& stages, float entry_speed, float grade_length) {
  return check_from(
      stages.crawl_speed, [&]() -> const Computed<SpeedCurve>& { return *stages.curve; },
      entry_speed, grade_length);
}
