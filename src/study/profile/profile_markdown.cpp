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
    if (c == '|' || c == '\\' || c == '*' || c == '_' || c == '`') escaped += '\\';
    escaped += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return escaped;
}

void append_heading(std::string& out, const ProfileRun& run, const MarkdownCase& heading) {
  out += "## " + cell(profile_label(*run.profile)) + ", " +
         std::string(direction_name(run.direction)) + "\n\n";
  out += "File " + cell(heading.file) + "; " + heading.units + "; type " + heading.type +
         ", entry speed " + heading.entry_speed + " km/h";
  if (!heading.options.empty()) out += "; " + cell(heading.options);
  out += ".\n\n";
}

}  // namespace

void append_profile_markdown(std::string& out, const std::vector<ProfileRun>& runs,
                             const MarkdownCase& heading, const StationStyle& stations) {
  bool first = true;
  for (const ProfileRun& run : runs) {
    if (!first) out += '\n';
    first = false;
    append_heading(out, run, heading);
    out += "| from | to | grade (%) | length (m) | critical length (m) | margin (m) | outcome |\n";
    out += "|---:|---:|---:|---:|---:|---:|:---|\n";
    for (const CheckedTangent& checked : run.tangents) {
      const Tangent& t = checked.tangent;
      const std::optional<float>& critical = checked.result.critical_length;
      out += "| " + table_station(*run.profile, t.from_station, stations) + " | " +
             table_station(*run.profile, t.to_station, stations) + " | " + fixed(t.grade, 2) +
             " | " + fixed(t.length, 1) + " | ";
      if (critical) out += fixed(*critical, 1) + " | " + fixed(double(t.length) - double(*critical), 1);
      else out += " | ";
      out += " | " + std::string(outcome_name(checked.result.outcome)) + " |\n";
    }
  }
}
