// The columns a command needs, found by name in a CSV file's header, in
// any order and among any others.
#ifndef GRADECHECK_STUDY_COMMON_CSV_HEADER_H_
#define GRADECHECK_STUDY_COMMON_CSV_HEADER_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "study/common/csv.h"

// The position of each of `names` in `header`, in the order of `names`:
// each must be a field exactly (a byte order mark before the first field
// is no part of its name). Else nothing, and in `message` the first fault:
// "the header has no column grade", "the header names the column grade
// twice".
std::optional<std::vector<std::size_t>> find_header_columns(const CsvRecord& header,
                                                            std::span<const std::string_view> names,
                                                            std::string& message);

#endif  // GRADECHECK_STUDY_COMMON_CSV_HEADER_H_
