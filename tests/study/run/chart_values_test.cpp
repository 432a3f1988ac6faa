// The values a chart draws are the model's: every point of chart critical
// is what gradestudy batch gives for the same case, every gap a case
// without a critical length, and the pixels follow the values.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "chart_reading.h"
#include "study/charts/critical_chart.h"
#include "study/common/csv.h"
#include "study/common/number_text.h"
#include "study_run.h"

namespace {

struct ChartCase {
  const char* name;
  const char* type;
  const char* entry_speeds;
  const char* grades;
  bool log;
};

class CriticalChartValues : public testing::TestWithParam<ChartCase> {};

TEST_P(CriticalChartValues, AreTheBatchsCriticalLengths) {
  const ChartCase& c = GetParam();
  std::vector<std::string> arguments = {"chart",         "critical",     "--type",   c.type,
                                        "--entry-speed", c.entry_speeds, "--grades", c.grades};
  if (c.log) arguments.push_back("--log");
  const RunOutcome chart = run_gradestudy(arguments);
  ASSERT_EQ(chart.exit_status, 0) << chart.standard_error;
  const std::vector<DrawnPiece> pieces = drawn_pieces(chart.standard_output);

  // The series are drawn in the order of the entry speeds, each in its
  // own colour: the colour tells which speed a point belongs to.
  std::vector<std::string> speeds;
  std::istringstream list(c.entry_speeds);
  for (std::string speed; std::getline(list, speed, ',');) speeds.push_back(speed);
  std::map<std::string, std::size_t> series_of_colour;
  std::map<std::pair<std::size_t, std::string>, std::string> drawn;  // (series, grade) -> length
  for (const DrawnPiece& piece : pieces) {
    const std::size_t series =
        series_of_colour.emplace(piece.colour, series_of_colour.size()).first->second;
    for (const auto& [grade, length] : piece.values) drawn[{series, grade}] = length;
  }
  ASSERT_EQ(series_of_colour.size(), speeds.size());

  // The same cases through the batch: every grade of the range at every
  // speed, with the grade written as the chart wrote it.
  const std::vector<float> grades = grade_range(c.grades);
  std::string csv = "series,type,entry_speed,grade,grade_length\n";
  for (std::size_t s = 0; s < speeds.size(); ++s)
    for (const float grade : grades)
      csv +=
          std::to_string(s) + "," + c.type + "," + speeds[s] + "," + shortest_text(grade) + ",0\n";
  const RunOutcome batch = run_gradestudy({"batch"}, csv);
  ASSERT_EQ(batch.exit_status, 0) << batch.standard_error;
  std::istringstream in(batch.standard_output);
  CsvReader reader(in);
  CsvRecord record;
  reader.next(record);
  std::size_t points = 0, gaps = 0;
  while (reader.next(record)) {
    const std::size_t series = std::stoul(std::string(record.fields[0]));
    const std::string grade(record.fields[3]);
    const std::string length(record.fields[7]);  // critical_length
    const auto at = drawn.find({series, grade});
    const bool drawable = !length.empty() && (!c.log || parse_number_text(length).value > 0);
    if (drawable) {
      ASSERT_NE(at, drawn.end()) << "no point at " << grade << " for " << speeds[series];
      EXPECT_EQ(at->second, length) << grade;
      ++points;
    } else {
      EXPECT_EQ(at, drawn.end()) << "a point where the batch has none: " << grade;
      ++gaps;
    }
  }
  EXPECT_FALSE(reader.error());
  EXPECT_EQ(points, drawn.size());
  EXPECT_GT(points, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Charts, CriticalChartValues,
    testing::Values(ChartCase{"TwoLaneDefaultGrades", "TWO", "60,80,100,120", "0.5:9:0.1", false},
                    ChartCase{"MultilaneLog", "MULTI", "55.5,90", "0:12:0.25", true},
                    ChartCase{"FreewayFromADowngrade", "FREEWAY", "110", "-2:8:0.5", false}),
    [](const testing::TestParamInfo<ChartCase>& row) { return row.param.name; });

// Pixels are a straight-line map of the values on a linear axis (and of
// their logarithms on a log axis): fitted from two points, every other
// point lies on the map to within the two decimals written.
TEST(CriticalChartPixels, FollowTheValues) {
  for (const bool log : {false, true}) {
    std::vector<std::string> arguments = {"chart", "critical",      "--type",
                                          "TWO",   "--entry-speed", "80,100"};
    if (log) arguments.push_back("--log");
    const std::vector<DrawnPiece> pieces = drawn_pieces(run_gradestudy(arguments).standard_output);
    std::vector<std::pair<double, double>> x_map, y_map;  // value, pixel
    for (const DrawnPiece& piece : pieces)
      for (std::size_t i = 0; i < piece.values.size(); ++i) {
        const double length = std::stod(piece.values[i].second);
        x_map.emplace_back(std::stod(piece.values[i].first), piece.pixels[i].first);
        y_map.emplace_back(log ? std::log10(length) : length, piece.pixels[i].second);
      }
    for (const auto* map : {&x_map, &y_map}) {
      ASSERT_GT(map->size(), 10u);
      const auto [v0, p0] = map->front();
      const auto [v1, p1] = map->back();
      for (const auto& [v, p] : *map) EXPECT_NEAR(p, p0 + (v - v0) * (p1 - p0) / (v1 - v0), 0.02);
    }
  }
}

}  // namespace
