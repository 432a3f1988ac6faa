// One case as batch and profile report it, so the two keep one set of
// outcomes: the model's check, except that a downgrade the crawl check
// stops is `downgrade`, with no crawl speed or critical length. The
// model's curves are fitted on upgrades; below zero they give crawl speeds
// such as 1,660 km/h, which no reader should take for a figure.
#ifndef GRADECHECK_STUDY_COMMON_STUDY_CASE_H_
#define GRADECHECK_STUDY_COMMON_STUDY_CASE_H_

#include "model/case_check.h"
#include "model/kinds.h"

// check_case's result, but `downgrade` (crawl_speed and critical_length
// absent) where the grade is below zero and the outcome near_crawl_speed.
// Every other result is check_case's own.
CaseResult study_case(HighwayKind kind, float entry_speed, float grade, float grade_length);
// The same from the stages already formed for its kind and grade.
CaseResult study_case(const GradeStages& stages, float entry_speed, float grade,
                      float grade_length);

#endif  // GRADECHECK_STUDY_COMMON_STUDY_CASE_H_
