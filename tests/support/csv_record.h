// A whole CSV record written at once, for tests that write records and
// read them back: gradestudy itself writes its rows field by field.
#ifndef GRADECHECK_TESTS_SUPPORT_CSV_RECORD_H_
#define GRADECHECK_TESTS_SUPPORT_CSV_RECORD_H_

#include <string>
#include <string_view>
#include <vector>

#include "study/common/csv.h"

// Appends the fields separated by commas, then `line_end`.
inline void append_csv_record(std::string& out, const std::vector<std::string_view>& fields,
                              std::string_view line_end = "\n") {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    append_csv_field(out, fields[i]);
  }
  out += line_end;
}

#endif  // GRADECHECK_TESTS_SUPPORT_CSV_RECORD_H_
