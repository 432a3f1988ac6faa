// Each row is checked field by field in a fixed order (type, entry speed,
// grade, grade length) and the first bad field names the row's fault; a
// good row goes to the model whole. The output row is formatted straight
// into the output's buffer.
#include "study/batch/batch.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "model/case_check.h"
#include "study/batch/grade_memo.h"
#include "study/common/case_cells.h"
#include "study/common/csv.h"
#include "study/common/csv_header.h"
#include "study/common/number_text.h"
#include "study/common/result_names.h"
#include "study/common/study_case.h"
#include "study/common/study_error.h"

namespace {

constexpr std::array<std::string_view, 4> required_columns = {"type", "entry_speed", "grade",
                                                              "grade_length"};

// The positions of the four columns in the header.
struct Columns {
  std::array<std::size_t, 4> at{};
  std::size_t count = 0;  // fields in the header
};

Columns find_columns(const CsvRecord& header, const std::string& input_name) {
  std::string message;
  const auto found = find_header_columns(header, required_columns, message);
  if (!found) throw StudyError(input_name + ": " + message);
  Columns columns;
  columns.count = header.fields.size();
  std::copy(found->begin(), found->end(), columns.at.begin());
  return columns;
}

// The four values of a row, or the message that says why the row is bad.
struct RowCase {
  bool good = false;
  HighwayKind kind = HighwayKind::unrecognised;
  std::array<float, 3> numbers{};  // entry speed, grade, grade length
  std::string message;
};

RowCase read_row(const CsvRecord& row, const Columns& columns, NumberMemo* memo) {
  RowCase result;
  if (row.fields.size() > columns.count) {
    result.message = "the row has " + std::to_string(row.fields.size()) + " fields, the header " +
                     std::to_string(columns.count);
    return result;
  }
  for (std::size_t r = 0; r < required_columns.size(); ++r) {
    const std::size_t at = columns.at[r];
    if (at >= row.fields.size()) {
      result.message = "missing column " + std::string(required_columns[r]);
      return result;
    }
    if (r == 0) {
      const std::optional<HighwayKind> kind =
          read_type(required_columns[r], row.fields[at], result.message);
      if (!kind) return result;
      result.kind = *kind;
    } else {
      const std::optional<float> number =
          read_number(required_columns[r], row.fields[at], result.message, memo);
      if (!number) return result;
      result.numbers[r - 1] = *number;
    }
  }
  result.good = true;
  return result;
}

// The input's fields, as many as the header has (missing ones empty).
void append_input_fields(std::string& out, const CsvRecord& row, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i < row.fields.size()) append_csv_field(out, row.fields[i]);
    out += ',';
  }
}

// The same from the line's own bytes: a plain line's fields need no quotes,
// so written out they are the line up to the end of the last field kept.
void append_line_fields(std::string& out, const CsvRecord& row, std::string_view line,
                        std::size_t count) {
  const std::size_t kept = std::min(row.fields.size(), count);
  const std::string_view last = row.fields[kept - 1];
  out.append(line.data(), static_cast<std::size_t>(last.data() + last.size() - line.data()));
  out.append(count - kept + 1, ',');
}

void append_outcome(std::string& out, const CaseResult& result) {
  out += ',';
  append_shortest(out, result.critical_length);
  out += ',';
  out += outcome_name(result.outcome);
  out += ',';
  if (result.math_failure) out += math_failure_text(*result.math_failure);
  out += '\n';
}

void append_bad_row(std::string& out, const RowCase& row) {
  out += ",,,bad_row,";
  append_csv_field(out, row.message);
  out += '\n';
}

// The result columns of a good row; with a memo, its kind and grade's
// stages and crawl speed text are looked up there.
void append_result(std::string& out, const RowCase& row, GradeMemo* memo) {
  out += kind_name(row.kind);
  out += ',';
  const float entry_speed = row.numbers[0], grade = row.numbers[1], grade_length = row.numbers[2];
  if (memo == nullptr) {
    const CaseResult result = study_case(row.kind, entry_speed, grade, grade_length);
    append_shortest(out, result.crawl_speed);
    append_outcome(out, result);
    return;
  }
  const GradeMemo::Entry& stages = memo->stages(row.kind, grade);
  const CaseResult result = study_case(stages.stages, entry_speed, grade, grade_length);
  // The remembered text is that of this very crawl speed, when it is shown.
  if (result.crawl_speed) out += stages.crawl_speed_text();
  append_outcome(out, result);
}

}  // namespace

BatchCounts run_batch(std::istream& in, const std::string& input_name, OutputFile& out,
                      CsvPath path) {
  CsvReader reader(in, CsvReader::default_max_record_bytes, CsvReader::default_buffer_bytes, path);
  const bool fast = path == CsvPath::fast;
  CsvRecord record;
  BatchCounts counts;
  // A malformed record ends the batch, named by the input and its line.
  const auto fail_if_malformed = [&] {
    if (reader.error()) throw StudyError(input_name + ": " + reader.error()->message());
  };
  bool have_header = false;
  while ((have_header = reader.next(record)) && is_blank_line(record)) {
  }
  fail_if_malformed();
  if (!have_header) {
    // Still a table: a script reading the output finds the columns it
    // expects and no row.
    out.buffer() += batch_result_columns;
    out.buffer() += '\n';
    counts.no_header = true;
    return counts;
  }
  const Columns columns = find_columns(record, input_name);
  auto memo = std::make_unique<NumberMemo>();
  auto grades = std::make_unique<GradeMemo>();
  std::string& buffer = out.buffer();
  for (std::size_t i = 0; i < record.fields.size(); ++i) {
    append_csv_field(buffer, record.fields[i]);
    buffer += ',';
  }
  buffer += batch_result_columns;
  buffer += '\n';
  while (reader.next(record)) {
    if (is_blank_line(record)) continue;
    const RowCase row = read_row(record, columns, fast ? memo.get() : nullptr);
    if (record.line_bytes)
      append_line_fields(buffer, record, *record.line_bytes, columns.count);
    else
      append_input_fields(buffer, record, columns.count);
    if (row.good)
      append_result(buffer, row, fast ? grades.get() : nullptr);
    else
      append_bad_row(buffer, row);
    ++counts.rows;
    if (!row.good) ++counts.bad_rows;
    out.flush_if_full();
  }
  fail_if_malformed();
  return counts;
}
