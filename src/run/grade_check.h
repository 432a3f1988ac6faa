// One case from reading to verdict: the steps of a run once both files are
// connected. Each stage's report lines are written as soon as its values are
// known, so a run that ends early leaves a report whose last line says why.
#ifndef GRADECHECK_RUN_GRADE_CHECK_H_
#define GRADECHECK_RUN_GRADE_CHECK_H_

#include "input/input_reader.h"
#include "report/report_writer.h"

// Makes every failing exponential or logarithm end the run at once, through
// the math ending, with the failing computation on the traceback's stack.
void end_runs_on_math_failure();

// Reads the case, writes the three echo lines and runs the crawl, curve and
// critical-length stages in order. Always ends the run.
[[noreturn]] void check_grade_case(InputReader& input, ReportWriter& report);

#endif  // GRADECHECK_RUN_GRADE_CHECK_H_
