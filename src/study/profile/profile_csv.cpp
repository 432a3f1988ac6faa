// The shared CSV reader streams from an istream; here one that takes its
// bytes from the source a buffer at a time.
#include "study/profile/profile_csv.h"

#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "study/common/csv.h"
#include "study/common/csv_header.h"
#include "study/common/message_text.h"
#include "study/common/number_text.h"
#include "study/profile/plus_notation.h"

namespace {

class SourceBuffer : public std::streambuf {
 public:
  explicit SourceBuffer(ByteSource& source) : source_(source), buffer_(std::size_t{1} << 16) {}

 protected:
  // Called when the bytes held are used up: each read overwrites the buffer from its front, and a
  // read of none ends the stream. to_int_type keeps a byte 0xFF from passing for eof.
  int_type underflow() override {
    const std::size_t got = source_.read(buffer_.data(), buffer_.size());
    if (got == 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  ByteSource& source_;
  std::vector<char> buffer_;
};

constexpr std::string_view pvi_columns[] = {"station", "elevation"};

// A station in plain notation, or in plus notation in the table's unit.
std::optional<double> station_value(std::string_view field, LengthUnit unit) {
  // In metres parse_plus reads "12+300.5" as 12 × 1000 + 300.5 = 12300.5; in feet it refuses the
  // same text, since 300.5 is not below a station of 100.
  if (std::optional<double> plain = parse_decimal(field)) return plain;
  return parse_plus(field, unit);
}

}  // namespace

std::optional<InputProblem> read_csv_profile(ByteSource& source, ProfileSink& sink, LengthUnit unit,
                                             std::size_t column_shift) {
  SourceBuffer buffer(source);
  std::istream in(&buffer);
  // An istream swallows an exception thrown by its buffer and sets badbit; with this mask it is
  // rethrown, so a read that throws does not pass for the end of the file.
  in.exceptions(std::ios::badbit);
  CsvReader reader(in);
  const auto place = [&](std::size_t line) {
    return TextPlace{line, line == 1 ? 1 + column_shift : 1};
  };
  CsvRecord record;
  const Profile names;
  // Counts only the PVIs passed on, so blank lines do not shift the numbers in messages; pvi_label
  // adds the 1.
  std::size_t count = 0;
  // The place goes in front of the message, so the reader's own "line N: "
  // is left off.
  const auto malformed = [&] {
    const CsvError& error = *reader.error();
    return InputProblem{place(error.line), "malformed CSV: " + error.what};
  };
  bool have_header = false;
  // next() is false at the end and at malformed input alike, so the error is looked at before the
  // header is called absent.
  while ((have_header = reader.next(record)) && is_blank_line(record)) {
  }
  if (reader.error()) return malformed();
  if (!have_header) return InputProblem{std::nullopt, "no header row naming station and elevation"};
  std::string wrong;
  const auto columns = find_header_columns(record, pvi_columns, wrong);
  if (!columns) return InputProblem{place(record.line), wrong};
  Profile heading;
  heading.unit = unit;
  sink.begin_profile(heading);
  while (reader.next(record)) {
    if (is_blank_line(record)) continue;
    const TextPlace at = place(record.line);
    std::optional<double> values[2];
    const std::size_t wanted[2] = {(*columns)[0], (*columns)[1]};
    // The station goes first, so a row with both values bad is reported for its station; only the
    // station may be in plus notation.
    for (int k = 0; k < 2; ++k) {
      const std::string name(pvi_columns[k]);
      if (wanted[k] >= record.fields.size())
        return InputProblem{at, pvi_label(names, count) + ": the row has no " + name};
      const std::string_view field = record.fields[wanted[k]];
      values[k] = k == 0 ? station_value(field, unit) : parse_decimal(field);
      if (!values[k])
        return InputProblem{at, pvi_label(names, count) + ": " + name + " " +
                                    quoted_for_message(field) + " is not a number"};
    }
    sink.pvi(Pvi{to_metres(*values[0], unit), to_metres(*values[1], unit), at});
    ++count;
  }
  // Tested before end_profile, so a table broken off by malformed input is not handed on as
  // finished.
  if (reader.error()) return malformed();
  sink.end_profile();
  return std::nullopt;
}

CsvProfile read_csv_profile(std::string_view bytes, LengthUnit unit) {
  ByteSource source = ByteSource::of(bytes);
  ProfileCollector collector;
  CsvProfile out;
  out.problem = read_csv_profile(source, collector, unit);
  if (!out.problem && !collector.profiles.empty()) out.profile = std::move(collector.profiles[0]);
  return out;
}
