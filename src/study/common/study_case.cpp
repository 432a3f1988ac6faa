#include "study/common/study_case.h"

namespace {

CaseResult called_downgrade(CaseResult result, float grade) {
  if (grade < 0 && result.outcome == CaseOutcome::near_crawl_speed) {
    result.outcome = CaseOutcome::downgrade;
    result.crawl_speed.reset();
    result.critical_length.reset();
  }
  return result;
}

}  // namespace

// Without stages at hand the curve is formed only where the case needs it.
CaseResult study_case(HighwayKind kind, float entry_speed, float grade, float grade_length) {
  return called_downgrade(check_case(kind, entry_speed, grade, grade_length), grade);
}

CaseResult study_case(const GradeStages& stages, float entry_speed, float grade,
                      float grade_length) {
  return called_downgrade(check_case(stages, entry_speed, grade_length), grade);
}
