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
#include "study/common/case_cells.h"
#include "study/common/result_names.h"
#include "study/common/csv.h"
#include "study/common/csv_header.h"
#include "study/common/number_text.h"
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

RowCase read_row(const CsvRecord& row, const Columns& columns, NumberMemo& memo) {
  RowCase result;
  if (row.fields.size() > columns.count) {
    result.message = "the row has " + std::to_string(row.fields.size()) +
                     " fields, the header " + std::to_string(columns.count);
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
          read_number(required_columns[r], row.fields[at], result.message, &memo);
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

void append_result(std::string& out, const RowCase& row) {
  if (!row.good) {
    out += ",,,bad_row,";
    append_csv_field(out, row.message);
    out += '\n';
    return;
  }
  const CaseResult result =
      study_case(row.kind, row.numbers[0], row.numbers[1], row.numbers[2]);
  out += kind_name(row.kind);
  out += ',';
  append_shortest(out, result.crawl_speed);
  out += ',';
  append_shortest(out, result.critical_length);
  out += ',';
  out += outcome_name(result.outcome);
  out += ',';
  if (result.math_failure) out += math_failure_text(*result.math_failure);
  out += '\n';
}

}  // namespace

BatchCounts run_batch(std::istream& in, const std::string& input_name, OutputFile& out) {
  CsvReader reader(in);
  CsvRecord record;
  BatchCounts counts;
  try {
    bool have_header = false;
    while ((have_header = reader.next(record)) && is_blank_line(record)) {
    }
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
    std::string& buffer = out.buffer();
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
      append_csv_field(buffer, record.fields[i]);
      buffer += ',';
    }
    buffer += batch_result_columns;
    buffer += '\n';
    while (reader.next(record)) {
      if (is_blank_line(record)) continue;
      const RowCase row = read_row(record, columns, *memo);
      append_input_fields(buffer, record, columns.count);
      append_result(buffer, row);
      ++counts.rows;
      if (!row.good) ++counts.bad_rows;
      out.flush_if_full();
    }
  } catch (const CsvError& e) {
    throw StudyError(input_name + ": " + e.what());
  }
  return counts;
}
