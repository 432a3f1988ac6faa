// The report gradecheck must write for a case, composed from the case and
// the figures the model gave for it (as gradestudy writes them), with the
// report's own number field. What the tests compare a real result.txt with.
#ifndef GRADECHECK_TESTS_SUPPORT_EXPECTED_REPORT_H_
#define GRADECHECK_TESTS_SUPPORT_EXPECTED_REPORT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ReportCase {
  std::string_view outcome;  // gradestudy's name: "not_level", ..., "math_failure"
  float entry_speed = 0;
  float grade = 0;
  float grade_length = 0;
  std::optional<float> crawl_speed;      // when the model reached it
  std::optional<float> critical_length;  // when the model reached it
};

// A figure of gradestudy's output as it wrote it (the shortest text of the
// float: "55.539764", "1e+20", "inf", "nan"); nothing for an empty cell, a
// figure the model did not reach.
std::optional<float> figure_of(std::string_view cell);

// The report's lines without their CR LF. For a complete outcome, the whole
// report; for "math_failure", the lines written before the failure: the
// three echo lines and, when the crawl speed was reached, its line. Empty
// for an outcome name it does not know.
std::vector<std::string> expected_report(const ReportCase& report);

#endif  // GRADECHECK_TESTS_SUPPORT_EXPECTED_REPORT_H_
