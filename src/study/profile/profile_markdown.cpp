// Fixed decimals rather than the CSV's shortest decimals: a column of
// figures reads down the page only when each has the same number of places.
#include "study/profile/profile_markdown.h"

#include <charconv>
#include <cmath>

#include "study/common/result_names.h"

namespace {

std::string fixed(double value, int decimals) {
  char buffer[64];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, written.ptr);
  // A value that rounds to zero is written without its sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// A pipe would end the cell, and a line end the row.
std::string cell(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    // The backslash is escaped as well, since one already in the text would otherwise cancel the
    // backslash put before a pipe.
    if (c == '|' || c == '\\' || c == '*' || c == '_' || c == '`') escaped += '\\';
    escaped += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return escaped;
}

}  // namespace

void append_markdown_section(std::string& out, const Profile& names, Direction direction,
                             const MarkdownCase& heading, bool first) {
  if (!first) out += '\n';
  out +=
      "## " + cell(profile_label(names)) + ", " + std::string(direction_name(direction)) + "\n\n";
  out += "File " + cell(heading.file) + "; " + std::string(unit_name(names.unit)) + "; type " +
         heading.type + ", entry speed " + heading.entry_speed + " km/h";
  if (!heading.options.empty()) out += "; " + cell(heading.options);
  out += ".\n\n";
  // Seven columns, which append_markdown_row must match; the rows have to follow with no blank
  // line between, as one would end the table.
  out += "| from | to | grade (%) | length (m) | critical length (m) | margin (m) | outcome |\n";
  out += "|---:|---:|---:|---:|---:|---:|:---|\n";
}

void append_markdown_row(std::string& out, const Profile& names, const CheckedTangent& checked,
                         const StationStyle& stations) {
  const Tangent& t = checked.tangent;
  const std::optional<float>& critical = checked.result.critical_length;
  out += "| " + table_station(names, t.from_station, stations) + " | " +
         table_station(names, t.to_station, stations) + " | " + fixed(t.grade, 2) + " | " +
         fixed(t.length, 1) + " | ";
  // The margin is taken from the unrounded lengths, so it can differ from the printed ones: 250.04
  // less 200.06 prints as 250.0, 200.1 and 50.0. Without a critical length both cells stay empty,
  // and the bare separator keeps the row at seven columns.
  if (critical)
    out += fixed(*critical, 1) + " | " + fixed(double(t.length) - double(*critical), 1);
  else
    out += " | ";
  out += " | " + std::string(outcome_name(checked.result.outcome)) + " |\n";
}

void append_profile_markdown(std::string& out, const std::vector<ProfileRun>& runs,
                             const MarkdownCase& heading, const StationStyle& stations) {
  bool first = true;
  // A run without tangents still gets its heading and an empty table. The profile is reached
  // through the run's pointer, so it must still be alive here.
  for (const ProfileRun& run : runs) {
    append_markdown_section(out, *run.profile, run.direction, heading, first);
    first = false;
    for (const CheckedTangent& checked : run.tangents)
      append_markdown_row(out, *run.profile, checked, stations);
  }
}
