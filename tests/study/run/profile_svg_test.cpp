// The picture of a profile study, read back and rendered: it parses as XML,
// every tangent that is not level (and no other) is drawn in the warning
// colour with its critical length marked from its start in the direction
// of travel, and the pixels say the same. Rendering is skipped only where
// rsvg-convert is not installed.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>

#include "chart_pixels.h"
#include "chart_reading.h"
#include "gradecheck_run.h"
#include "profile_fixtures.h"
#include "study/profile/profile_svg.h"
#include "study_run.h"

namespace {

using Row = std::vector<std::string>;

// The table's rows after the header.
std::vector<Row> table_rows(const std::string& text) {
  std::vector<Row> rows = table_records(text);
  rows.erase(rows.begin());
  return rows;
}

struct Drawn {
  std::string table;
  std::string svg;
};

Drawn draw(const ScratchDir& dir, const std::string& fixture,
           const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"profile", profile_fixture(fixture), "--svg", "profile.svg"};
  args.insert(args.end(), extra.begin(), extra.end());
  const RunOutcome run = run_gradestudy(args, "", dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  return {run.standard_output, dir.read("profile.svg")};
}

const std::string mark_colour = "#000000";

struct Case {
  const char* fixture;
  std::vector<std::string> options;
  std::size_t panels;
};

const Case cases[] = {
    {"metric-road.xml", {"--type", "TWO", "--entry-speed", "80"}, 2},
    {"two-alignments.xml", {"--type", "MULTI", "--entry-speed", "90"}, 8},
    {"survey-feet.xml", {"--type", "TWO", "--entry-speed", "80", "--direction", "reverse"}, 1},
};

TEST(ProfilePicture, MarksEveryTangentThatIsNotLevelAndNoOther) {
  for (const Case& c : cases) {
    const ScratchDir dir;
    const Drawn drawn = draw(dir, c.fixture, c.options);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(drawn.svg.c_str())) << c.fixture;
    const pugi::xml_node svg = xml.document_element();
    EXPECT_STREQ(svg.name(), "svg");
    EXPECT_EQ(svg.attribute("height").as_double(), 96 + 380.0 * double(c.panels)) << c.fixture;
    EXPECT_NE(drawn.svg.find(">tangent not level<"), std::string::npos) << "the legend";

    std::vector<DrawnPiece> warnings, marks;
    for (const DrawnPiece& piece : drawn_pieces(drawn.svg)) {
      if (piece.colour == warning_colour) warnings.push_back(piece);
      if (piece.colour == mark_colour) marks.push_back(piece);
    }
    std::size_t k = 0;
    for (const Row& row : table_rows(drawn.table)) {
      if (row[9] != "not_level") continue;
      ASSERT_LT(k, warnings.size()) << c.fixture;
      ASSERT_EQ(warnings[k].values.size(), 2u);
      EXPECT_EQ(warnings[k].values[0].first, row[3]) << c.fixture;
      EXPECT_EQ(warnings[k].values[1].first, row[4]) << c.fixture;
      // The mark lies the critical length into the tangent, from where
      // travel enters it.
      ASSERT_EQ(marks.at(k).values.size(), 1u);
      const double from = std::stod(row[3]), to = std::stod(row[4]);
      const double mark = std::stod(marks[k].values[0].first);
      const double critical = std::stof(row[8]);  // the float the table writes shortest
      EXPECT_NEAR(std::abs(mark - from), critical, 1e-12 * std::abs(from) + 1e-9)
          << c.fixture << " " << row[3];
      EXPECT_LT(std::abs(mark - to), std::abs(to - from)) << "towards the end of travel";
      ++k;
    }
    EXPECT_EQ(warnings.size(), k) << c.fixture;
    EXPECT_EQ(marks.size(), k) << c.fixture;
    EXPECT_GT(k, 0u) << c.fixture;
  }
}

TEST(ProfilePicture, RendersWithTheWarningWhereTheTangentsAreNotLevel) {
  if (!chart_pixels::rsvg_convert_installed()) GTEST_SKIP() << "rsvg-convert is not installed";
  using chart_pixels::colour_near;
  const chart_pixels::Rgb warning = chart_pixels::parse_colour(warning_colour);
  const chart_pixels::Rgb black = chart_pixels::parse_colour(mark_colour);
  for (const Case& c : cases) {
    const ScratchDir dir;
    const Drawn drawn = draw(dir, c.fixture, c.options);
    const chart_pixels::Image image = chart_pixels::render(dir, "profile.svg");
    ASSERT_EQ(image.width, 1200u) << c.fixture;
    ASSERT_EQ(double(image.height), 96 + 380.0 * double(c.panels)) << c.fixture;
    std::size_t warned = 0, plain = 0;
    for (const DrawnPiece& piece : drawn_pieces(drawn.svg)) {
      for (std::size_t i = 1; i < piece.pixels.size(); ++i) {
        const double x = (piece.pixels[i - 1].first + piece.pixels[i].first) / 2;
        const double y = (piece.pixels[i - 1].second + piece.pixels[i].second) / 2;
        if (piece.colour == warning_colour) {
          EXPECT_TRUE(colour_near(image, x, y, warning)) << c.fixture << " at " << x << "," << y;
          ++warned;
        } else if (piece.colour == mark_colour) {
          EXPECT_TRUE(colour_near(image, x, y, black)) << c.fixture << " mark at " << x << "," << y;
        } else if (!colour_near(image, x, y, warning, 4)) {
          ++plain;  // the profile between PVIs, where no warning is drawn over it
        }
      }
    }
    EXPECT_GT(warned, 0u) << c.fixture;
    // Level tangents show the profile's grey, not the warning.
    std::size_t level = 0;
    for (const Row& row : table_rows(drawn.table)) level += row[9] != "not_level";
    EXPECT_GE(plain, level) << c.fixture;
  }
}

}  // namespace
