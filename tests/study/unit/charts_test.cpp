// The charts in process: the grades a range gives, and what the speed chart
// draws and says for each way a case can end.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "model/case_check.h"
#include "report/format_fixed.h"
#include "study/charts/critical_chart.h"
#include "study/charts/speed_chart.h"
#include "study/common/number_text.h"
#include "study/common/study_error.h"

namespace {

// Tests the charts by comparing them with independent figures: grades with floats parsed from
// their decimal text, and the drawn SVG with the model's own result for the same case. Each SVG is
// parsed with pugixml, and its points are read from the data-values attributes, so no test depends
// on pixel positions. The wording is searched for in the raw SVG text, with the figures formatted
// by tenths.
float number(const char* text) { return parse_number_text(text).value; }

TEST(GradeRange, GivesTheGradesTheirDecimalsGive) {
  const std::vector<float> grades = grade_range("0.5:9:0.1");
  // Both ends count: (9 - 0.5) / 0.1 is 85 steps, which makes 86 grades.
  ASSERT_EQ(grades.size(), 86u);
  EXPECT_EQ(grades.front(), 0.5f);
  // 0.5 + 3 * 0.1 must be the very float that the text 0.8 parses to, so the comparison is exact,
  // with no tolerance.
  EXPECT_EQ(grades[3], number("0.8"));
  EXPECT_EQ(grades[25], number("3"));
  EXPECT_EQ(grades.back(), 9.0f);
  EXPECT_EQ(grade_range("-1:1:0.1")[10], 0.0f);  // not a sum's rounding error
  // The end is a bound, not always a grade: after 0.9 the next step would be 1.2, past 1.
  EXPECT_EQ(grade_range("0:1:0.3"),
            (std::vector<float>{0, number("0.3"), number("0.6"), number("0.9")}));
  EXPECT_EQ(grade_range("2:2:1"), std::vector<float>{2});
  // A sign is plain notation, as in a CSV cell or --entry-speed.
  EXPECT_EQ(grade_range("+1:+2:+0.5"), (std::vector<float>{1, 1.5, 2}));
  // Each grade is written with as many decimals as FROM has, however many.
  EXPECT_EQ(grade_range("0." + std::string(70, '0') + "1:3:1"), (std::vector<float>{0, 1, 2, 3}));
  // The step is 1 plus 1e-71, so in exact arithmetic the third grade lies just above 3, and yet it
  // must be kept.
  EXPECT_EQ(grade_range("1:3:1." + std::string(70, '0') + "1"), (std::vector<float>{1, 2, 3}));
}

TEST(GradeRange, RefusesWhatIsNoRange) {
  // In turn: too few parts, too many, a word, an empty step, a zero step, a negative step, an end
  // below the start, a range of 1,000,001 grades, and a leading blank.
  for (const char* text :
       {"1:2", "1:2:3:4", "a:2:1", "1:2:", "1:2:0", "1:2:-1", "2:1:1", "0:1000:0.001", " 1:2:1"})
    EXPECT_THROW(grade_range(text), StudyError) << text;
}

// A figure to one decimal as the report's field shows it, without its
// padding.
std::string tenths(double value) {
  // The value is narrowed to float and right-aligned in 12 columns; the next line drops the blanks
  // in front, so 95 becomes "95.0".
  const std::string field = format_fixed(static_cast<float>(value), 12, 1);
  return field.substr(field.find_first_not_of(' '));
}

struct SpeedCase {
  const char* name;
  SpeedChartCase chart_case;
  // Whether the SVG must hold a polyline with data-values.
  bool curve;
  // What the chart must say, from the model's result for the case.
  std::string (*words)(const SpeedChartCase&, const CaseResult&);
};

// GoogleTest finds this overload by argument lookup and prints the name in a failure instead of
// the struct's raw bytes.
void PrintTo(const SpeedCase& row, std::ostream* out) { *out << row.name; }

class SpeedChart : public testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedChart, DrawsTheCurveOnlyFromARealEntryPoint) {
  const SpeedCase& c = GetParam();
  const SpeedChartCase& in = c.chart_case;
  // The model needs a length, so a missing one goes in as 0; the chart gets the optional itself
  // and can tell the two apart.
  const CaseResult result =
      check_case(in.kind, in.entry_speed, in.grade, in.grade_length.value_or(0));
  const std::string svg = speed_chart_svg(in);
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(svg.c_str()));
  // The test is on the attribute, as other lines in the chart need not carry data-values.
  EXPECT_EQ(!xml.select_nodes("//polyline[@data-values]").empty(), c.curve);
  const std::string words = c.words(in, result);
  EXPECT_NE(svg.find(words), std::string::npos) << words << "\n" << svg;
}

using R = const CaseResult&;
using C = const SpeedChartCase&;

// The words are built from the model's result wherever they hold a computed figure, so a row
// states the sentence and not the number. A row may dereference only what the model reaches for
// its case, such as critical_length in NotLevel.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SpeedChart,
    testing::Values(SpeedCase{"NotLevel",
                              {HighwayKind::two_lane, 80, 4, 600.0f},
                              true,
                              [](C, R r) {
                                return "critical length " + tenths(*r.critical_length) +
                                       " m, the grade is not level";
                              }},
                    SpeedCase{"Level",
                              {HighwayKind::two_lane, 80, 4, 100.0f},
                              true,
                              [](C, R) { return std::string("the grade is level"); }},
                    SpeedCase{"WithoutLength",
                              {HighwayKind::two_lane, 80, 4, std::nullopt},
                              true,
                              [](C c, R r) {
                                // The closing tag is part of the match: with no length given, the
                                // sentence must end at the critical length and add no verdict on
                                // the grade.
                                return "Entry speed " + tenths(c.entry_speed) +
                                       " km/h: critical length " + tenths(*r.critical_length) +
                                       " m</text>";
                              }},
                    SpeedCase{"NearCrawl",
                              {HighwayKind::two_lane, 80, 2, 600.0f},
                              false,
                              [](C, R r) {
                                // Here the model still gives a crawl speed, which the sentence
                                // quotes, though no curve is drawn.
                                return "less than 5 km/h above the crawl speed " +
                                       tenths(*r.crawl_speed) + " km/h";
                              }},
                    SpeedCase{"NoSolutionR1",
                              {HighwayKind::two_lane, 200, 4, 600.0f},
                              false,
                              [](C, R) { return std::string("never runs at the entry speed"); }},
                    SpeedCase{"NoSolutionR2",
                              {HighwayKind::two_lane, 60.56f, 4, 600.0f},
                              true,
                              [](C c, R r) {
                                // For the entry speed 60.56 the target is 55.56, shown as 55.6.
                                // The curve exists and is drawn, but it levels off before reaching
                                // that speed.
                                return "never slows to " + tenths(double(c.entry_speed) - 5) +
                                       " km/h: its speed levels off at " +
                                       tenths(r.curve->lower_speed) + " km/h";
                              }},
                    SpeedCase{"MathFailure",
                              {HighwayKind::multilane, 80, -3000, 600.0f},
                              false,
                              [](C, R) {
                                return std::string("cannot compute this case: exp: OVERFLOW");
                              }}),
    [](const testing::TestParamInfo<SpeedCase>& row) { return row.param.name; });

// Reads the first such polyline as pairs of distance and speed, split at blanks and then at the
// comma. An SVG without one gives an empty list, because pugixml's null nodes yield empty text.
std::vector<std::pair<double, double>> curve_points(const std::string& svg) {
  pugi::xml_document xml;
  xml.load_string(svg.c_str());
  std::vector<std::pair<double, double>> points;
  std::istringstream values(
      xml.select_node("//polyline[@data-values]").node().attribute("data-values").value());
  std::string pair;
  while (values >> pair) {
    const std::size_t comma = pair.find(',');
    points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
  }
  return points;
}

// The drawn curve starts at the entry speed and runs through the speed 5
// km/h lower at the model's critical length.
TEST(SpeedChart, TheCurvePassesThroughTheModelsPoints) {
  for (const float grade : {2.5f, 4.0f, 7.0f}) {
    // The critical length does not need the grade's own length, so 0 will do.
    const CaseResult r = check_case(HighwayKind::two_lane, 100, grade, 0);
    ASSERT_TRUE(r.critical_length);
    const auto points = curve_points(speed_chart_svg({HighwayKind::two_lane, 100, grade, {}}));
    // Stops the test before front() and the indexing below if the curve is missing or too coarse.
    ASSERT_GT(points.size(), 100u);
    EXPECT_EQ(points.front().first, 0);
    EXPECT_NEAR(points.front().second, 100, 0.01);
    for (std::size_t i = 1; i < points.size(); ++i) {
      // Looks for the first segment whose right end reaches the critical length; starting at 1
      // ensures that it has a left end.
      if (points[i].first < *r.critical_length) continue;
      const auto [x0, s0] = points[i - 1];
      const auto [x1, s1] = points[i];
      // Linear interpolation between the two points: from (400, 96) to (420, 94), a critical
      // length of 410 gives 96 - 2 * 10 / 20 = 95, which is the entry speed of 100 less 5.
      const double at = s0 + (s1 - s0) * (*r.critical_length - x0) / (x1 - x0);
      EXPECT_NEAR(at, 95, 0.05) << grade;
      break;
    }
  }
}

TEST(CriticalChart, AGradeWithoutACriticalLengthIsAGapNotAZero) {
  const std::vector<float> grades = grade_range("1:6:0.5");
  const std::vector<CriticalSeries> series = critical_series(HighwayKind::two_lane, {60}, grades);
  std::size_t missing = 0;
  // An empty optional marks a grade without a critical length and adds one to the count.
  for (const auto& length : series[0].lengths) missing += !length;
  // With no such grade in the range, the checks below would prove nothing about gaps.
  ASSERT_GT(missing, 0u);
  pugi::xml_document xml;
  ASSERT_TRUE(
      xml.load_string(critical_chart_svg(HighwayKind::two_lane, grades, series, false).c_str()));
  std::string drawn;
  // A gap may split the series over several elements, so all of them are joined. The blank added
  // after each one also ends its last pair, which the search for a zero relies on.
  for (const pugi::xpath_node& node : xml.select_nodes("//*[@data-values]"))
    drawn += std::string(node.node().attribute("data-values").value()) + " ";
  std::size_t pairs = 0;
  // Each pair holds one comma, so commas count points: of 11 grades with 3 missing, 8 must be
  // drawn.
  for (const char c : drawn) pairs += c == ',';
  EXPECT_EQ(pairs, grades.size() - missing);
  // The blank after the 0 makes this match a length of exactly 0 and not one such as 0.5.
  EXPECT_EQ(drawn.find(",0 "), std::string::npos);
}

}  // namespace
