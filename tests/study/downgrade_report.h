// The report gradecheck writes for a gradestudy row that is a downgrade:
// the report of a case too near the crawl speed, with the crawl speed the
// model gives, which the row leaves out.
#ifndef GRADECHECK_TESTS_STUDY_DOWNGRADE_REPORT_H_
#define GRADECHECK_TESTS_STUDY_DOWNGRADE_REPORT_H_

#include <string_view>

#include "expected_report.h"
#include "model/crawl_speed.h"
#include "study/common/case_cells.h"

// `row` as gradecheck reports it: unchanged unless its outcome is
// "downgrade".
inline ReportCase as_gradecheck_reports(std::string_view type, ReportCase row) {
  if (row.outcome != "downgrade") return row;
  row.outcome = "near_crawl_speed";
  if (const auto kind = parse_highway_type(type)) {
    const auto crawl = crawl_speed_for(*kind, row.grade);
    if (crawl.ok()) row.crawl_speed = crawl.value();
  }
  return row;
}

#endif  // GRADECHECK_TESTS_STUDY_DOWNGRADE_REPORT_H_
