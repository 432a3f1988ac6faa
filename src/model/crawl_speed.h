// The first model stage: which family a highway type selects, the crawl
// speed of the design truck on the grade, and whether the entry speed lies
// far enough above it for a 5 km/h loss to be possible at all.
#ifndef GRADECHECK_MODEL_CRAWL_SPEED_H_
#define GRADECHECK_MODEL_CRAWL_SPEED_H_

#include <array>

#include "model/grade_case.h"
#include "report/report_writer.h"

// Exact, case-sensitive comparison of all ten bytes with "TWO", "MULTI" and
// "FREEWAY", each blank-padded to ten.
HighwayKind match_highway_type(
    const std::array<char, GradeCase::type_width>& highway_type);

// The crawl speed in km/h, rounded to single precision; zero when
// unrecognised. May end the run through model_exp.
float crawl_speed_for(HighwayKind kind, float grade);

// Writes crawl_line; when entry_speed - 5 is below the crawl speed, also the
// three closing lines, and then ends the run normally. Returns only when the
// run goes on.
void check_crawl_margin(const GradeCase& grade_case, float crawl_speed,
                        ReportWriter& writer);

#endif  // GRADECHECK_MODEL_CRAWL_SPEED_H_
