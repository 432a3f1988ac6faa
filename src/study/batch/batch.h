// The batch: cases as CSV in, one result row per case out, streamed row by
// row. The output is the input's columns unchanged, then kind, crawl_speed,
// critical_length, outcome and message (the manual page documents each).
#ifndef GRADECHECK_STUDY_BATCH_H_
#define GRADECHECK_STUDY_BATCH_H_

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "study/common/csv.h"
#include "study/common/output_file.h"

struct BatchCounts {
  std::uint64_t rows = 0;
  std::uint64_t bad_rows = 0;
  bool no_header = false;  // the input was empty: the output is the header alone
};

// The columns the batch adds after the input's own.
inline constexpr std::string_view batch_result_columns =
    "kind,crawl_speed,critical_length,outcome,message";

// Reads the cases from `in` and writes the results to `out` (without
// committing it). `input_name` names the input in messages. An empty input
// gives an output of the result columns' header alone and `no_header`, which
// the caller reports as a failure once the output is written. Throws
// StudyError (exit 2) for a header without one of the four columns or with
// one twice, a malformed record
// (naming its line) and a failed read or write; a bad row is counted and
// written as bad_row, never thrown.
// With CsvPath::fast (what the command runs), plain lines are read as
// views and echoed as their own bytes, short decimals converted by their
// one division, and each (kind, grade)'s crawl speed and curve computed
// once; CsvPath::full takes the general reader, conversion and model for
// every row. Both write the same bytes.
BatchCounts run_batch(std::istream& in, const std::string& input_name, OutputFile& out,
                      CsvPath path = CsvPath::fast);

#endif  // GRADECHECK_STUDY_BATCH_H_
