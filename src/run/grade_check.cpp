// The model stages in their fixed order.
#include "run/grade_check.h"

#include "model/crawl_speed.h"
#include "model/critical_length.h"
#include "model/speed_curve.h"

void check_grade_case(InputReader& input, ReportWriter& report) {
  GradeCase grade_case;
  read_grade_case(input, grade_case);

  write_line(report, ReportLine::entry_echo, grade_case.entry_speed);
  write_line(report, ReportLine::grade_echo, grade_case.grade);
  write_line(report, ReportLine::length_echo, grade_case.grade_length);

  const HighwayKind kind = match_highway_type(grade_case.highway_type);
  const float crawl_speed = crawl_speed_for(kind, grade_case.grade);
  check_crawl_margin(grade_case, crawl_speed, report);

  const SpeedCurve curve = speed_curve_for(kind, grade_case.grade);
  evaluate_critical_length(grade_case, curve, report);
}
