// Report line layouts: literal text and fixed-width number fields.
#include "report_shape.h"

#include <algorithm>
#include <array>

namespace {

struct Field {
  std::size_t width = 0;
  std::size_t decimals = 0;
};

struct Layout {
  Shape shape;
  std::string_view before;
  Field field;
  std::string_view after;
  Field second{};
  std::string_view after_second{};
};

constexpr std::array<Layout, 13> layouts = {{
    {Shape::entry_echo, "ENTRY SPEED=", {7, 1}, "km/h"},
    {Shape::grade_echo, "Grade=", {7, 2}, "%"},
    {Shape::length_echo, "Grade Length=", {7, 1}, "m"},
    {Shape::crawl_line, "    Crawl speed=", {7, 1}, ""},
    {Shape::entry_line, "    Entry Speed=", {7, 1}, ""},
    {Shape::margin_message, "     Entry Speed minus Crawl speed < 5 km/h ", {}, ""},
    {Shape::level_upgrade_line, "    The", {6, 2}, "% upgrade is level"},
    {Shape::no_solution_message, " R1 is negative, no solution", {}, ""},
    {Shape::drop_distance_line, "     Speed will drop by 5km/h in", {8, 1}, " meters"},
    {Shape::at_least_line, "  Grade length of", {7, 1}, " m is >= critical length:", {7, 1},
     " m"},
    {Shape::shorter_line, "   Grade length of", {7, 1}, " m is < critical length:", {7, 1}, "m"},
    {Shape::not_level_message, "    Grade is not level", {}, ""},
    {Shape::level_message, "    Grade is  level", {}, ""},
}};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Asterisks, " NaN" and blanks, or blanks, an optional minus, digits, the
// point and exactly `decimals` digits, right-justified.
bool field_fits(std::string_view text, Field field) {
  if (text.size() != field.width) return false;
  if (std::all_of(text.begin(), text.end(), [](char c) { return c == '*'; })) return true;
  if (text.substr(0, 4) == " NaN")
    return std::all_of(text.begin() + 4, text.end(), [](char c) { return c == ' '; });
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  if (text[i] == '-') ++i;
  while (i < text.size() && is_digit(text[i])) ++i;
  if (i >= text.size() || text[i] != '.') return false;
  ++i;
  if (text.size() - i != field.decimals) return false;
  return std::all_of(text.begin() + static_cast<long>(i), text.end(), is_digit);
}

bool follows(std::string_view line, const Layout& layout) {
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
  return take(layout.before) && take_field(layout.field) && take(layout.after) &&
         take_field(layout.second) && take(layout.after_second) && line.empty();
}

}  // namespace

std::optional<Shape> shape_of(std::string_view line) {
  if (line == " R2 is negative, no solution") return Shape::no_solution_message;
  for (const Layout& layout : layouts)
    if (follows(line, layout)) return layout.shape;
  return std::nullopt;
}

Sequence sequence_of(const std::vector<std::string>& lines) {
  using S = Shape;
  static const std::vector<std::vector<Shape>> reports = {
      {S::entry_echo, S::grade_echo, S::length_echo, S::crawl_line, S::drop_distance_line,
       S::at_least_line, S::not_level_message},
      {S::entry_echo, S::grade_echo, S::length_echo, S::crawl_line, S::drop_distance_line,
       S::shorter_line, S::level_message},
      {S::entry_echo, S::grade_echo, S::length_echo, S::crawl_line, S::entry_line,
       S::margin_message, S::level_upgrade_line},
      {S::entry_echo, S::grade_echo, S::length_echo, S::crawl_line, S::no_solution_message},
  };
  std::vector<Shape> shapes;
  for (const std::string& line : lines) {
    const std::optional<Shape> shape = shape_of(line);
    if (!shape) return Sequence::not_a_prefix;
    shapes.push_back(*shape);
  }
  Sequence best = Sequence::not_a_prefix;
  for (const std::vector<Shape>& report : reports) {
    if (shapes.size() > report.size() ||
        !std::equal(shapes.begin(), shapes.end(), report.begin()))
      continue;
    if (shapes.size() == report.size()) return Sequence::complete;
    best = Sequence::prefix;
  }
  return best;
}

bool split_whole_lines(std::string_view file, std::vector<std::string>& lines) {
  lines.clear();
  while (!file.empty()) {
    const std::size_t end = file.find("\r\n");
    if (end == std::string_view::npos) return false;
    const std::string_view line = file.substr(0, end);
    if (line.find_first_of("\r\n") != std::string_view::npos) return false;
    lines.emplace_back(line);
    file.remove_prefix(end + 2);
  }
  return true;
}
