// Each layout once, as the line reads from left to right; the reports list
// them by reference, so a literal changed here changes every report.
#include "report_layout.h"

#include <array>

namespace {

// Holds the literal text and number fields of the report lines as compile-time constants and
// arranges them into the report for each outcome. all_layouts exposes copies in one flat array,
// for matching a line of unknown kind, while complete_report gives pointers to the named constants
// in writing order. The same layout therefore has two addresses, and code that combines both views
// must compare shapes, not pointers. The returned spans refer to static storage and stay valid for
// the whole run.
constexpr Layout entry_echo{Shape::entry_echo, "ENTRY SPEED=", {7, 1}, "km/h"};
constexpr Layout grade_echo{Shape::grade_echo, "Grade=", {7, 2}, "%"};
constexpr Layout length_echo{Shape::length_echo, "Grade Length=", {7, 1}, "m"};
constexpr Layout crawl_line{Shape::crawl_line, "    Crawl speed=", {7, 1}, ""};
constexpr Layout entry_line{Shape::entry_line, "    Entry Speed=", {7, 1}, ""};
constexpr Layout margin_message{
    Shape::margin_message, "     Entry Speed minus Crawl speed < 5 km/h ", {}, ""};
// A field text of "  2.50" gives "    The  2.50% upgrade is level"; the blanks after "The" come
// from the field's padding, not from the literal.
constexpr Layout level_upgrade_line{
    Shape::level_upgrade_line, "    The", {6, 2}, "% upgrade is level"};
// Shares its shape with r2_message, so a check by shape cannot tell the two apart; only the text
// does.
constexpr Layout r1_message{Shape::no_solution_message, " R1 is negative, no solution", {}, ""};
constexpr Layout r2_message{Shape::no_solution_message, " R2 is negative, no solution", {}, ""};
constexpr Layout drop_distance_line{
    Shape::drop_distance_line, "     Speed will drop by 5km/h in", {8, 1}, " meters"};
constexpr Layout at_least_line{
    Shape::at_least_line, "  Grade length of", {7, 1}, " m is >= critical length:", {7, 1}, " m"};
// Not the twin of at_least_line in spacing: three leading blanks instead of two, and no blank
// before the closing "m".
constexpr Layout shorter_line{
    Shape::shorter_line, "   Grade length of", {7, 1}, " m is < critical length:", {7, 1}, "m"};
constexpr Layout not_level_message{Shape::not_level_message, "    Grade is not level", {}, ""};
constexpr Layout level_message{Shape::level_message, "    Grade is  level", {}, ""};

// The size must equal the number of entries. A larger one would add blank layouts, and a blank
// layout matches an empty line.
constexpr std::array<Layout, 14> layouts = {
    entry_echo,     grade_echo,         length_echo,       crawl_line,    entry_line,
    margin_message, level_upgrade_line, r1_message,        r2_message,    drop_distance_line,
    at_least_line,  shorter_line,       not_level_message, level_message,
};

// complete_report picks by position in this array, so reordering names here would pair them with
// the wrong reports.
constexpr std::array<std::string_view, 5> outcomes = {"not_level", "level", "near_crawl_speed",
                                                      "no_solution_r1", "no_solution_r2"};

// Like the other four, this report opens with the three echo lines and the crawl line.
// expected_report takes that common start from one report to stand for them all, so the opening
// must stay the same in each.
constexpr std::array<const Layout*, 7> not_level_report = {
    &entry_echo,         &grade_echo,    &length_echo,      &crawl_line,
    &drop_distance_line, &at_least_line, &not_level_message};
constexpr std::array<const Layout*, 7> level_report = {
    &entry_echo,         &grade_echo,   &length_echo,  &crawl_line,
    &drop_distance_line, &shorter_line, &level_message};
constexpr std::array<const Layout*, 7> near_crawl_report = {
    &entry_echo, &grade_echo,     &length_echo,       &crawl_line,
    &entry_line, &margin_message, &level_upgrade_line};
constexpr std::array<const Layout*, 5> r1_report = {&entry_echo, &grade_echo, &length_echo,
                                                    &crawl_line, &r1_message};
constexpr std::array<const Layout*, 5> r2_report = {&entry_echo, &grade_echo, &length_echo,
                                                    &crawl_line, &r2_message};

}  // namespace

std::span<const Layout> all_layouts() { return layouts; }

// An unknown name gives an empty span, so a loop over it produces no lines rather than an error.
std::span<const Layout* const> complete_report(std::string_view outcome) {
  if (outcome == outcomes[0]) return not_level_report;
  if (outcome == outcomes[1]) return level_report;
  if (outcome == outcomes[2]) return near_crawl_report;
  if (outcome == outcomes[3]) return r1_report;
  if (outcome == outcomes[4]) return r2_report;
  return {};
}

std::span<const std::string_view> complete_outcomes() { return outcomes; }
