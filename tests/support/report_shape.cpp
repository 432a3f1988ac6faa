// A line matches a layout when its literals are in place and each field
// holds what the report's field can show: digits, asterisks or " NaN".
#include "report_shape.h"

#include <algorithm>

namespace {

// Classifies report lines by form, without knowing their values, and judges whether a run's lines
// could belong to a report. A line goes through shape_of, which tries it on each layout with
// follows; follows consumes it from the left and leaves number slices to field_fits. sequence_of
// turns a list of lines into shapes and compares them with each complete report. A whole file has
// to pass split_whole_lines first, since the other functions expect lines without their ends.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Asterisks, " NaN" and blanks, or blanks, an optional minus, digits, the
// point and exactly `decimals` digits, right-justified.
bool field_fits(std::string_view text, Field field) {
  if (text.size() != field.width) return false;
  if (std::all_of(text.begin(), text.end(), [](char c) { return c == '*'; })) return true;
  if (text.substr(0, 4) == " NaN")
    return std::all_of(text.begin() + 4, text.end(), [](char c) { return c == ' '; });
  std::size_t i = text.find_first_not_of(' ');
  // A field of blanks alone is refused.
  if (i == std::string_view::npos) return false;
  if (text[i] == '-') ++i;
  while (i < text.size() && is_digit(text[i])) ++i;
  if (i >= text.size() || text[i] != '.') return false;
  ++i;
  // With width 7 and 1 decimal, "   55.5" has its point at index 5, so i is 6 here and the one
  // character left equals the decimals. Trailing blanks would fail the count or the digit test.
  if (text.size() - i != field.decimals) return false;
  return std::all_of(text.begin() + static_cast<long>(i), text.end(), is_digit);
}

bool follows(std::string_view line, const Layout& layout) {
  // Both helpers shorten the local view as they match, so each starts where the last one stopped.
  auto take = [&line](std::string_view literal) {
    if (line.substr(0, literal.size()) != literal) return false;
    line.remove_prefix(literal.size());
    return true;
  };
  auto take_field = [&line](Field field) {
    if (field.width == 0) return true;
    if (line.size() < field.width || !field_fits(line.substr(0, field.width), field)) return false;
    line.remove_prefix(field.width);
    return true;
  };
  // The left-to-right evaluation of && is what keeps the parts in order, and the final empty()
  // rejects text after the layout's end.
  return take(layout.before) && take_field(layout.field) && take(layout.after) &&
         take_field(layout.second) && take(layout.after_second) && line.empty();
}

}  // namespace

std::optional<Shape> shape_of(std::string_view line) {
  for (const Layout& layout : all_layouts())
    if (follows(line, layout)) return layout.shape;
  return std::nullopt;
}

Sequence sequence_of(const std::vector<std::string>& lines) {
  std::vector<Shape> shapes;
  for (const std::string& line : lines) {
    const std::optional<Shape> shape = shape_of(line);
    if (!shape) return Sequence::not_a_prefix;
    shapes.push_back(*shape);
  }
  Sequence best = Sequence::not_a_prefix;
  for (const std::string_view outcome : complete_outcomes()) {
    const std::span<const Layout* const> report = complete_report(outcome);
    // The size test must come first: std::equal is given no end for the report and would read past
    // it.
    if (shapes.size() > report.size() ||
        !std::equal(shapes.begin(), shapes.end(), report.begin(),
                    [](Shape shape, const Layout* layout) { return shape == layout->shape; }))
      continue;
    // A full match settles the answer, while a partial one is only remembered, since a later
    // report may match in full. No lines at all count as a prefix.
    if (shapes.size() == report.size()) return Sequence::complete;
    best = Sequence::prefix;
  }
  return best;
}

bool split_whole_lines(std::string_view file, std::vector<std::string>& lines) {
  lines.clear();
  while (!file.empty()) {
    const std::size_t end = file.find("\r\n");
    // On failure the lines split so far stay in the output, so callers must go by the return
    // value.
    if (end == std::string_view::npos) return false;
    const std::string_view line = file.substr(0, end);
    // Catches strays before the line end: in "a\r\r\n" the pair is found at index 2, leaving
    // "a\r", which is refused.
    if (line.find_first_of("\r\n") != std::string_view::npos) return false;
    lines.emplace_back(line);
    file.remove_prefix(end + 2);
  }
  return true;
}
