// The model's stages in their fixed order, each followed by its report lines
// and, where it decides the outcome, by the normal end.
#include "run/grade_check.h"

#include <string_view>

#include "model/crawl_speed.h"
#include "model/critical_length.h"
#include "model/speed_curve.h"
#include "process/ending.h"

namespace {

// Serves both as the handler given to set_math_failure_handler and as the fallback in
// value_or_fail. It must not return, because value_or_fail reads the value right after calling it.
[[noreturn]] void fail_on(MathFailure failure) {
  fail_math(function_name(failure.function), kind_word(failure.kind),
            static_cast<int>(failure.kind));
}

// The stages report a failure as a value too; with the handler installed
// it never reaches here, since the run ended where it happened.
template <typename T>
const T& value_or_fail(const Computed<T>& computed) {
  // The result may refer into a temporary `computed`, so callers copy it within the same
  // statement; binding it to a reference would leave it dangling.
  if (!computed.ok()) fail_on(computed.failure());
  return computed.value();
}

// Returns only when the entry speed is not near the crawl speed; otherwise the run ends here and
// no curve is computed.
void write_crawl_stage(const GradeCase& grade_case, HighwayKind kind, ReportWriter& report) {
  const float crawl_speed = value_or_fail(crawl_speed_for(kind, grade_case.grade));
  write_line(report, ReportLine::crawl_line, crawl_speed);
  if (entry_near_crawl_speed(grade_case.entry_speed, crawl_speed)) {
    write_line(report, ReportLine::entry_line, grade_case.entry_speed);
    write_text(report, margin_text);
    write_line(report, ReportLine::level_upgrade_line, grade_case.grade);
    stop_run();
  }
}

[[noreturn]] void write_critical_length_stage(const GradeCase& grade_case, const SpeedCurve& curve,
                                              ReportWriter& report) {
  const CriticalLength result =
      value_or_fail(critical_length_for(curve, grade_case.entry_speed, grade_case.grade_length));
  // Both no-solution verdicts end the run before the drop distance line, so no critical length is
  // reported for them.
  switch (result.verdict) {
    case Verdict::no_solution_r1:
      write_text(report, r1_negative_text);
      stop_run();
    case Verdict::no_solution_r2:
      write_text(report, r2_negative_text);
      stop_run();
    case Verdict::not_level:
    case Verdict::level:
      break;
  }
  write_line(report, ReportLine::drop_distance_line, result.critical_length);
  // The else branch means level only because the switch has ended the other verdicts; a new
  // verdict that merely breaks would be reported as level.
  if (result.verdict == Verdict::not_level) {
    write_line(report, ReportLine::at_least_line, grade_case.grade_length, result.critical_length);
    write_text(report, not_level_text);
  } else {
    write_line(report, ReportLine::shorter_line, grade_case.grade_length, result.critical_length);
    write_text(report, level_text);
  }
  stop_run();
}

}  // namespace

void end_runs_on_math_failure() { set_math_failure_handler(fail_on); }

void check_grade_case(InputReader& input, ReportWriter& report) {
  GradeCase grade_case;
  read_grade_case(input, grade_case);

  write_line(report, ReportLine::entry_echo, grade_case.entry_speed);
  write_line(report, ReportLine::grade_echo, grade_case.grade);
  write_line(report, ReportLine::length_echo, grade_case.grade_length);

  // The view below spans the whole fixed-width field and looks for no terminator, so both widths
  // must agree.
  static_assert(GradeCase::type_width == highway_type_width);
  const HighwayKind kind = match_highway_type(
      std::string_view(grade_case.highway_type.data(), grade_case.highway_type.size()));
  write_crawl_stage(grade_case, kind, report);

  // Computed after the crawl stage, so a math failure here still leaves the echo and crawl lines
  // in the report.
  const SpeedCurve curve = value_or_fail(speed_curve_for(kind, grade_case.grade));
  write_critical_length_stage(grade_case, curve, report);
}
