// gradecheck: decides whether an upgrade may be treated as level for heavy
// trucks. Reads the case from input.txt, writes the report to result.txt.
// The command line is not read.
#include "input/input_reader.h"
#include "model/crawl_speed.h"
#include "model/critical_length.h"
#include "model/speed_curve.h"
#include "report/report_writer.h"
#include "run/ending.h"
#include "run/model_math.h"

namespace {

[[noreturn]] void run_grade_check() {
  set_numeric_environment();
  install_console_event_handler();

  // The input file comes first, so it exists even when the result file
  // cannot be connected.
  InputReader input = connect_input_file();
  ReportWriter report = connect_result_file();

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

}  // namespace

int main() { run_grade_check(); }
