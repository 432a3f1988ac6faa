// The shared CSV reader streams from an istream; here it reads from the
// bytes already in memory, through a stream buffer that copies nothing.
#include "study/profile_csv.h"

#include <cstring>
#include <istream>
#include <streambuf>
#include <string>

#include "study/csv.h"
#include "study/decimal_text.h"
#include "study/case_fields.h"

namespace {

// The get area is set once to cover all the bytes; at its end the base class reports end of file.
// The bytes must outlive the buffer.
class BytesBuffer : public std::streambuf {
 public:
  explicit BytesBuffer(std::string_view bytes) {
    char* begin = const_cast<char*>(bytes.data());  // only ever read
    setg(begin, begin, begin + bytes.size());
  }
};

// Byte offsets of line starts, found walking forward: rows come in order.
class LineStarts {
 public:
  explicit LineStarts(std::string_view bytes) : bytes_(bytes) {}
  // Lines count from 1 and must be asked for in increasing order: the walk never goes back, so an
  // earlier line gets the offset already reached. When the line breaks run out, the start of the
  // last line found is returned.
  std::size_t offset_of(std::size_t line) {
    while (line_ < line) {
      const void* newline = std::memchr(bytes_.data() + offset_, '\n', bytes_.size() - offset_);
      if (newline == nullptr) break;
      offset_ = static_cast<std::size_t>(static_cast<const char*>(newline) - bytes_.data()) + 1;
      ++line_;
    }
    return offset_;
  }

 private:
  std::string_view bytes_;
  std::size_t line_ = 1;
  std::size_t offset_ = 0;
};

struct Columns {
  std::size_t station = 0;
  std::size_t elevation = 0;
};

// The names must match exactly, but the columns may stand in any order among others. `columns` is
// written only on success.
std::optional<std::string> find_columns(const CsvRecord& header, Columns& columns) {
  std::optional<std::size_t> station, elevation;
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    for (auto [name, column] : {std::pair{"station", &station}, std::pair{"elevation", &elevation}}) {
      if (header.fields[i] != name) continue;
      if (*column) return std::string("the header names a ") + name + " column twice";
      *column = i;
    }
  }
  if (!station) return std::string("the header names no station column");
  if (!elevation) return std::string("the header names no elevation column");
  columns = {*station, *elevation};
  return std::nullopt;
}

bool is_empty_line(const CsvRecord& record) {
  return record.fields.size() == 1 && record.fields[0].empty();
}

// PVIs are appended as rows are read, so a failure leaves the earlier ones in `profile`;
// read_csv_profile clears them.
std::optional<InputProblem> read_pvis(std::string_view bytes, Profile& profile) {
  BytesBuffer buffer(bytes);
  std::istream in(&buffer);
  CsvReader reader(in);
  LineStarts lines(bytes);
  CsvRecord record;
  try {
    bool have_header = false;
    // The loop ends either on a header or at the end of the input, and have_header tells which.
    while ((have_header = reader.next(record)) && is_empty_line(record)) {
    }
    if (!have_header) return InputProblem{std::nullopt, "no header row naming station and elevation"};
    Columns columns;
    if (std::optional<std::string> wrong = find_columns(record, columns))
      return InputProblem{lines.offset_of(record.line), *wrong};
    while (reader.next(record)) {
      if (is_empty_line(record)) continue;
      const std::size_t offset = lines.offset_of(record.line);
      // Numbered by the PVIs stored so far, so blank lines do not shift the number.
      const std::string which = pvi_label(profile, profile.pvis.size());
      std::optional<double> values[2];
      const std::size_t wanted[2] = {columns.station, columns.elevation};
      const char* const names[2] = {"station", "elevation"};
      for (int k = 0; k < 2; ++k) {
        // A row may be shorter than the header; only the two wanted fields have to be there.
        if (wanted[k] >= record.fields.size())
          return InputProblem{offset, which + ": the row has no " + names[k]};
        const std::string_view field = record.fields[wanted[k]];
        values[k] = parse_decimal(field);
        if (!values[k])
          return InputProblem{offset, which + ": " + names[k] + " " + quoted_for_message(field) +
                                          " is not a number"};
      }
      // Both values are set here, since the loop returns on the first one that is absent or
      // unreadable.
      profile.pvis.push_back(Pvi{*values[0], *values[1], offset});
    }
  } catch (const CsvError& error) {
    // The place goes in front of the message, so the reader's own "line N: "
    // is left off.
    std::string_view what = error.what();
    const std::string prefix = "line " + std::to_string(error.line()) + ": ";
    if (what.substr(0, prefix.size()) == prefix) what.remove_prefix(prefix.size());
    return InputProblem{lines.offset_of(error.line()), "malformed CSV: " + std::string(what)};
  }
  return std::nullopt;
}

}  // namespace

CsvProfile read_csv_profile(std::string_view bytes) {
  CsvProfile out;
  out.problem = read_pvis(bytes, out.profile);
  // A caller gets either all the PVIs or a problem with none, not a profile cut off halfway.
  if (out.problem) out.profile.pvis.clear();
  return out;
}
