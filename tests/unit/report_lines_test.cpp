// The report's line layouts byte for byte: every fixed-format line, the
// free-form lines, and the report of the worked TWO / 80 / 4 / 600 case.
#include "report/report_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "captured_report.h"

namespace {

// One row holds the arguments for compose_line and the exact text it must return. The name is
// printed only when the row fails.
struct LayoutCase {
  const char* name;
  ReportLine line;
  float first;
  // Passed for every row, so lines that show a single number simply set it to 0.
  float second;
  // Carries no line ending: compose_line returns the bare line, and the \r\n shows up only in what
  // the write functions leave in a report.
  std::string text;
};

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The rows pin both rounding and field width. The length echo has seven places, so 123456, which
// needs eight as 123456.0, becomes seven asterisks. The drop distance has eight, so 123456.7 just
// fits there, while the verdict line's seven places turn the same value into asterisks. The grade
// echo likewise has one place more than the upgrade line, which is why -100.00 fits only in the
// echo.
TEST(ReportLines, FixedFormatLinesAreLaidOutByteForByte) {
  const std::vector<LayoutCase> cases = {
      {"entry_echo", ReportLine::entry_echo, 80, 0, "ENTRY SPEED=   80.0km/h"},
      {"grade_echo", ReportLine::grade_echo, 4, 0, "Grade=   4.00%"},
      {"length_echo", ReportLine::length_echo, 600, 0, "Grade Length=  600.0m"},
      {"crawl_line", ReportLine::crawl_line, 55.539764f, 0, "    Crawl speed=   55.5"},
      {"entry_line", ReportLine::entry_line, 57.5f, 0, "    Entry Speed=   57.5"},
      {"level_upgrade_line", ReportLine::level_upgrade_line, 2, 0,
       "    The  2.00% upgrade is level"},
      {"drop_distance_line", ReportLine::drop_distance_line, 137.99051f, 0,
       "     Speed will drop by 5km/h in   138.0 meters"},
      {"at_least_line", ReportLine::at_least_line, 600, 137.99051f,
       "  Grade length of  600.0 m is >= critical length:  138.0 m"},
      {"shorter_line", ReportLine::shorter_line, 100, 137.99051f,
       "   Grade length of  100.0 m is < critical length:  138.0m"},
      // Fields too wide for their number, or not a number, keep the layout.
      {"long grade", ReportLine::length_echo, 123456, 0, "Grade Length=*******m"},
      {"long grade in verdict", ReportLine::at_least_line, 123456, 138,
       "  Grade length of******* m is >= critical length:  138.0 m"},
      {"infinite crawl speed", ReportLine::crawl_line, inf, 0, "    Crawl speed=*******"},
      {"steep downgrade", ReportLine::level_upgrade_line, -100, 0,
       "    The******% upgrade is level"},
      {"steepest that fits", ReportLine::level_upgrade_line, -99.99f, 0,
       "    The-99.99% upgrade is level"},
      {"steep downgrade echo", ReportLine::grade_echo, -100, 0, "Grade=-100.00%"},
      {"negative half", ReportLine::level_upgrade_line, -0.5f, 0,
       "    The -0.50% upgrade is level"},
      {"NaN distance", ReportLine::drop_distance_line, nan, 0,
       "     Speed will drop by 5km/h in NaN     meters"},
      {"NaN in verdict", ReportLine::shorter_line, 600, nan,
       "   Grade length of  600.0 m is < critical length: NaN   m"},
      {"long distance", ReportLine::drop_distance_line, 123456.7f, 0,
       "     Speed will drop by 5km/h in123456.7 meters"},
      {"long distance in verdict", ReportLine::shorter_line, 50, 123456.7f,
       "   Grade length of   50.0 m is < critical length:*******m"},
  };
  // A mismatch does not stop the loop, so one run reports every row that differs.
  for (const LayoutCase& c : cases)
    EXPECT_EQ(compose_line(c.line, c.first, c.second), c.text) << c.name;
}

// A number that does not fit must fill its field, never widen it, or the text after it would
// shift.
TEST(ReportLines, FixedFormatLinesHaveTheirLengthWhateverTheValue) {
  // Lengths count the whole line without its ending: the entry echo is 12 characters of label, 7
  // of number and 4 of unit, 23 in all.
  const std::vector<std::pair<ReportLine, std::size_t>> lengths = {
      {ReportLine::entry_echo, 23},         {ReportLine::grade_echo, 14},
      {ReportLine::length_echo, 21},        {ReportLine::crawl_line, 23},
      {ReportLine::entry_line, 23},         {ReportLine::level_upgrade_line, 31},
      {ReportLine::drop_distance_line, 47}, {ReportLine::at_least_line, 58},
      {ReportLine::shorter_line, 57},
  };
  // The same value goes in both positions, so the two verdict lines meet each extreme in both of
  // their fields at once.
  for (const auto& [line, length] : lengths)
    for (float value : {0.0f, -0.0f, 1.0f, -1234.5f, 123456.0f, 3e38f, -inf, nan})
      EXPECT_EQ(compose_line(line, value, value).size(), length)
          << "line " << static_cast<int>(line) << ", value " << value;
}

// The speeds and lengths are given here rather than computed, and the test picks the verdict line
// itself, so a failure points at the writing and not at the model.
TEST(ReportLines, WorkedCaseLeavesTheReportOfSevenLines) {
  CapturedReport report;
  ReportWriter& writer = report.writer;
  const float crawl_speed = 55.539764f;
  // Shown twice below, in the drop distance and in the verdict, and rounded to 138.0 in both.
  const float critical_length = 137.99051f;
  write_line(writer, ReportLine::entry_echo, 80);
  write_line(writer, ReportLine::grade_echo, 4);
  write_line(writer, ReportLine::length_echo, 600);
  write_line(writer, ReportLine::crawl_line, crawl_speed);
  write_line(writer, ReportLine::drop_distance_line, critical_length);
  write_line(writer, ReportLine::at_least_line, 600, critical_length);
  write_text(writer, not_level_text);
  // Lines must appear in the order of the calls, each closed by \r\n, the last one included.
  EXPECT_EQ(report.content(),
            "ENTRY SPEED=   80.0km/h\r\n"
            "Grade=   4.00%\r\n"
            "Grade Length=  600.0m\r\n"
            "    Crawl speed=   55.5\r\n"
            "     Speed will drop by 5km/h in   138.0 meters\r\n"
            "  Grade length of  600.0 m is >= critical length:  138.0 m\r\n"
            "    Grade is not level\r\n");
}

// Every stored text as its line, byte for byte.
TEST(ReportLines, FreeFormLinesStartWithOneBlankMore) {
  // All five texts go into one report, so the comparison also covers their order and the line
  // endings between them.
  CapturedReport report;
  for (std::string_view text :
       {margin_text, r1_negative_text, r2_negative_text, not_level_text, level_text})
    write_text(report.writer, text);
  // The blank after "km/h" and the two blanks before "level" are part of the expected bytes;
  // tidying them would break the match.
  EXPECT_EQ(report.content(),
            "     Entry Speed minus Crawl speed < 5 km/h \r\n"
            " R1 is negative, no solution\r\n"
            " R2 is negative, no solution\r\n"
            "    Grade is not level\r\n"
            "    Grade is  level\r\n");
}

}  // namespace
