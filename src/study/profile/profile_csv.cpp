// The shared CSV reader streams from an istream; here it reads from the
// bytes already in memory, through a stream buffer that copies nothing.
#include "study/profile/profile_csv.h"

#include <cstring>
#include <istream>
#include <streambuf>
#include <string>

#include "study/common/csv.h"
#include "study/common/csv_header.h"
#include "study/common/text_place.h"
#include "study/common/number_text.h"
#include "study/common/message_text.h"

namespace {

class BytesBuffer : public std::streambuf {
 public:
  explicit BytesBuffer(std::string_view bytes) {
    char* begin = const_cast<char*>(bytes.data());  // only ever read
    setg(begin, begin, begin + bytes.size());
  }
};

constexpr std::string_view pvi_columns[] = {"station", "elevation"};

bool is_empty_line(const CsvRecord& record) {
  return record.fields.size() == 1 && record.fields[0].empty();
}

std::optional<InputProblem> read_pvis(std::string_view bytes, Profile& profile) {
  BytesBuffer buffer(bytes);
  std::istream in(&buffer);
  CsvReader reader(in);
  LineStarts lines(bytes);
  CsvRecord record;
  try {
    bool have_header = false;
    while ((have_header = reader.next(record)) && is_empty_line(record)) {
    }
    if (!have_header) return InputProblem{std::nullopt, "no header row naming station and elevation"};
    std::string wrong;
    const auto columns = find_header_columns(record, pvi_columns, wrong);
    if (!columns) return InputProblem{lines.offset_of(record.line), wrong};
    while (reader.next(record)) {
      if (is_empty_line(record)) continue;
      const std::size_t offset = lines.offset_of(record.line);
      const std::string which = pvi_label(profile, profile.pvis.size());
      std::optional<double> values[2];
      const std::size_t wanted[2] = {(*columns)[0], (*columns)[1]};
      const std::string_view names[2] = {pvi_columns[0], pvi_columns[1]};
      for (int k = 0; k < 2; ++k) {
        if (wanted[k] >= record.fields.size())
          return InputProblem{offset, which + ": the row has no " + std::string(names[k])};
        const std::string_view field = record.fields[wanted[k]];
        values[k] = parse_decimal(field);
        if (!values[k])
          return InputProblem{offset, which + ": " + std::string(names[k]) + " " + quoted_for_message(field) +
                                          " is not a number"};
      }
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
  if (out.problem) out.profile.pvis.clear();
  return out;
}
