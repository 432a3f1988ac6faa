// CSV as RFC 4180 has it: fields separated by commas, records ended by CRLF,
// LF or a lone CR (as spreadsheets still write "CSV (Macintosh)"), fields
// optionally in double quotes, where "" stands for one quote and commas and
// line ends are data. Every byte, NUL included, is data; no character set is
// assumed. The reader streams: it holds one buffer of input and the current
// record, never the file. A record on one line with no quote and no CR, as
// nearly every line of a machine-written table is, is handed out as views
// into that buffer; any other is unquoted into a record of its own.
#ifndef GRADECHECK_STUDY_CSV_H_
#define GRADECHECK_STUDY_CSV_H_

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A malformed record, or a read of the input that failed: `line` is the
// line on which the fault lies (1 for the first line of the input): where a
// quote that is never closed was opened, where a record too long begins,
// else the line of the stray byte. A value, not an exception, so that
// builds without exception handling report it as every other build does.
struct CsvError {
  std::size_t line = 0;
  std::string what;  // "quoted field not closed before the end of the input"

  // The fault with its line in front: "line 7: quoted field not closed
  // before the end of the input".
  std::string message() const;
};

// One record. The fields view memory of the reader that filled it and stay
// valid until its next call to next().
struct CsvRecord {
  std::vector<std::string_view> fields;
  std::size_t line = 0;  // the line the record starts on
  // The record's bytes as written, without the line end, when it held no
  // quote and no CR: then exactly its fields joined by commas. Nothing for
  // a record that was unquoted or ended by a CR.
  std::optional<std::string_view> line_bytes;
};

// How a reader takes its records: `fast` hands out plain lines as views
// into its buffer, `full` unquotes every record the general way. Both give
// the same records; `full` is the reference the fast one is tested against.
enum class CsvPath { fast, full };

class CsvReader {
 public:
  // Records longer than this many bytes (field contents and separators) are
  // refused, so memory stays bounded on any input.
  static constexpr std::size_t default_max_record_bytes = std::size_t{16} << 20;

  // The input is read `buffer_bytes` at a time (at least 1).
  static constexpr std::size_t default_buffer_bytes = std::size_t{1} << 16;

  explicit CsvReader(std::istream& in, std::size_t max_record_bytes = default_max_record_bytes,
                     std::size_t buffer_bytes = default_buffer_bytes, CsvPath path = CsvPath::fast);
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Reads the next record into `record`. False at the end of the input, when
  // no byte of a further record is left: a last line without a line end is
  // a record, an input ending in a line end has no empty record after it.
  // An empty line is a record of one empty field (see is_blank_line).
  // Also false, with error() set, for a quote in an unquoted field, a byte
  // other than a comma or line end after a closing quote, a quoted field
  // still open at the end of the input, a record longer than the limit,
  // and a failed read of the stream; every later call is false too. A
  // record that held the fault is never handed out.
  bool next(CsvRecord& record);

  // Why next() stopped early; nothing while the input reads well, and
  // nothing when it was read to its end.
  const std::optional<CsvError>& error() const { return error_; }

 private:
  // Both false at the end of the input, and when the read failed (with the
  // error noted).
  bool fill();
  // Moves the unread bytes to the front and reads after them; false when
  // nothing more came.
  bool fill_after_rest();
  bool next_plain_line(CsvRecord& record);
  // The general reader, for a record that is not a plain line.
  bool next_record(CsvRecord& record);
  // False, with the error noted, when the record would pass the limit.
  bool append(char c);
  bool append(const char* begin, const char* end);
  // Notes the error (the first one, where one fault leads to another) and
  // returns false, for `return fail(...)`.
  bool fail(std::size_t line, std::string what);
  bool fail_too_long();

  std::istream& in_;
  std::size_t max_record_bytes_;
  CsvPath path_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  std::size_t line_ = 1;
  std::size_t record_line_ = 1;      // where the record being read starts
  std::string record_;               // the unquoted contents, field after field
  std::vector<std::size_t> bounds_;  // where each field ends in record_
  std::optional<CsvError> error_;
};

// Whether the record is an empty line, which readers of tables skip as
// spreadsheets and pandas do.
inline bool is_blank_line(const CsvRecord& record) {
  return record.fields.size() == 1 && record.fields[0].empty();
}

// Appends `field` to `out`, in double quotes only when it holds a comma, a
// double quote, a CR or an LF (then each quote doubled).
void append_csv_field(std::string& out, std::string_view field);

#endif  // GRADECHECK_STUDY_CSV_H_
