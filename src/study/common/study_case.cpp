#include "study/common/study_case.h"

CaseResult study_case(HighwayKind kind, float entry_speed, float grade, float grade_length) {
  return study_case(grade_stages(kind, grade), entry_speed, grade, grade_length);
}

CaseResult study_case(const GradeStages& stages, float entry_speed, float grade,
                      float grade_length) {
  CaseResult result = check_case(stages, entry_speed, grade_length);
  if (grade < 0 && result.outcome == CaseOutcome::near_crawl_speed) {
    result.outcome = CaseOutcome::downgrade;
    result.crawl_speed.reset();
    result.critical_length.reset();
  }
  return result;
}
