// The SVG writer: its ticks, and documents that XML readers take, with
// series broken at gaps, pixels to two decimals and clips numbered per page.
#include "study/svg/chart.h"

#include "study/common/number_text.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(SvgEscape, EscapesMarkup) {
  EXPECT_EQ(svg::escape("a<b & \"c\" 'd'>"), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
}

struct TickCase {
  double low, high;
  int max_count;
  std::vector<double> expected;
  int decimals;
};

class LinearTicks : public testing::TestWithParam<TickCase> {};

TEST_P(LinearTicks, AreRoundNumbersCoveringTheRange) {
  const TickCase& c = GetParam();
  const svg::Ticks ticks = svg::linear_ticks(c.low, c.high, c.max_count);
  EXPECT_EQ(ticks.values, c.expected);
  EXPECT_EQ(ticks.decimals, c.decimals);
  EXPECT_EQ(ticks.low, c.expected.front());
  EXPECT_EQ(ticks.high, c.expected.back());
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, LinearTicks,
    testing::Values(TickCase{0, 9, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
                    TickCase{0.5, 9, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
                    TickCase{0, 1580, 8, {0, 200, 400, 600, 800, 1000, 1200, 1400, 1600}, 0},
                    TickCase{0, 805, 8, {0, 200, 400, 600, 800, 1000}, 0},
                    TickCase{51.2, 84.1, 8, {50, 55, 60, 65, 70, 75, 80, 85}, 0},
                    TickCase{0.11, 0.37, 8, {0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4}, 2},
                    TickCase{-3, 2, 5, {-3, -2, -1, 0, 1, 2}, 0},
                    // An empty range still gets an axis.
                    TickCase{5, 5, 8, {4, 4.5, 5, 5.5, 6}, 1}));

// Ranges at the ends of the doubles, as a profile flat at a huge elevation
// or with stations a few hundred powers of ten apart gives them: an axis of
// a few ticks that holds the data, found without overflow or a hang.
TEST(LinearTicks, HoldRangesWhereAUnitOrAStepIsLostInRounding) {
  const std::pair<double, double> ranges[] = {
      {1e20, 1e20}, {-1e300, -1e300}, {0, 1e-320}, {1e-310, 3e-310}};
  for (const auto& [low, high] : ranges) {
    SCOPED_TRACE(testing::Message() << low << " to " << high);
    const svg::Ticks ticks = svg::linear_ticks(low, high, 10);
    ASSERT_GE(ticks.values.size(), 2u);
    ASSERT_LE(ticks.values.size(), 11u);
    for (std::size_t i = 1; i < ticks.values.size(); ++i)
      EXPECT_LT(ticks.values[i - 1], ticks.values[i]);
    EXPECT_LE(ticks.low, low);
    EXPECT_GE(ticks.high, high);
  }
  const svg::Ticks endless = svg::linear_ticks(0, std::numeric_limits<double>::infinity());
  EXPECT_EQ(endless.low, 0);
  EXPECT_EQ(endless.high, 1);
}

TEST(LogTicks, AreOneTwoFiveTimesPowersOfTen) {
  const svg::Ticks ticks = svg::log_ticks(36, 2500);
  EXPECT_EQ(ticks.values, (std::vector<double>{20, 50, 100, 200, 500, 1000, 2000, 5000}));
  EXPECT_EQ(svg::log_ticks(0.3, 4).values, (std::vector<double>{0.2, 0.5, 1, 2, 5}));
  EXPECT_EQ(svg::log_ticks(0.3, 4).decimals, 1);
  EXPECT_EQ(svg::log_ticks(100, 100).values, (std::vector<double>{100}));
}

TEST(PowerOfTen, IsExact) {
  EXPECT_EQ(svg::power_of_ten(22), 1e22);
  EXPECT_EQ(svg::power_of_ten(-3), 0.001);
  EXPECT_EQ(svg::power_of_ten(0), 1);
}

svg::Chart::Axis axis(const char* label, double low, double high) {
  return {label, svg::linear_ticks(low, high), false};
}

std::string chart_with_gaps() {
  constexpr double gap = std::numeric_limits<double>::quiet_NaN();
  svg::Document document(400, 300, "a <test> & chart");
  svg::Chart chart(document, 60, 20, 300, 220, axis("x (m)", 0, 10), axis("y & z", 0, 10));
  chart.draw_axes();
  chart.series({{0, 1}, {1, 2}, {2, gap}, {3, 4}, {4, gap}, {5, 6}, {6, 7}, {7, 8}},
               {"#0072B2", 2, ""}, [](double v) { return rounded_text(v); });
  chart.horizontal_line(5, {"#D55E00", 1, "4 4"}, "five");
  chart.draw_labels();
  svg::legend_rows(document, 60, 270, 300,
                   {{"one", {"#0072B2", 2, ""}}, {"two", {"#D55E00", 2, ""}}});
  return document.finish();
}

TEST(SvgDocument, IsXmlAnSvgReaderTakes) {
  const std::string text = chart_with_gaps();
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(text.c_str())) << text;
  const pugi::xml_node root = xml.child("svg");
  EXPECT_STREQ(root.attribute("xmlns").value(), "http://www.w3.org/2000/svg");
  EXPECT_STREQ(root.attribute("viewBox").value(), "0 0 400 300");
  EXPECT_STREQ(root.child("title").text().get(), "a <test> & chart");
}

// Three runs between the gaps: two lines and a dot for the point alone,
// each carrying the data it stands for.
TEST(SvgChart, ASeriesBreaksAtGapsAndKeepsItsValues) {
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(chart_with_gaps().c_str()));
  std::vector<std::string> values;
  for (const pugi::xpath_node& node : xml.select_nodes("//*[@data-values]"))
    values.push_back(std::string(node.node().name()) + " " +
                     node.node().attribute("data-values").value());
  EXPECT_EQ(values,
            (std::vector<std::string>{"polyline 0,1 1,2", "circle 3,4", "polyline 5,6 6,7 7,8"}));
  // x 0..10 over 300 px from 60, y 0..10 over 220 px up from 240.
  const pugi::xml_node first = xml.select_node("//polyline[@data-values]").node();
  EXPECT_STREQ(first.attribute("points").value(), "60,218 90,196");
}

// Cuts fall between characters, never inside one, and leave room for the
// ellipsis; a text that fits is kept whole.
TEST(SvgText, IsFittedAtCharacterBoundaries) {
  const std::string name = "Yl\u00e4-P\u00e4\u00e4ty \u00e4\u00e4\u00e4\u00e4\u00e4\u00e4";
  EXPECT_EQ(svg::fit_to_width(name, 10, false, 1000), name);
  for (double width = 10; width < svg::text_width(name, 10); width += 1) {
    const std::string fitted = svg::fit_to_width(name, 10, false, width);
    ASSERT_GE(fitted.size(), 3u);
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "\u2026") << width;
    const std::string kept = fitted.substr(0, fitted.size() - 3);
    EXPECT_EQ(name.rfind(kept, 0), 0u) << width;
    EXPECT_TRUE(kept.empty() || (static_cast<unsigned char>(name[kept.size()]) & 0xC0) != 0x80)
        << width;
    EXPECT_LE(svg::text_width(fitted, 10), width) << width;
  }
  EXPECT_EQ(svg::wrap_to_width("one two three", 10, false, svg::text_width("one two", 10)),
            (std::vector<std::string>{"one two", "three"}));
}

TEST(SvgSeries, NoTwoOfManySeriesAreDrawnAlike) {
  std::set<std::pair<std::string, std::string>> styles;
  for (std::size_t i = 0; i < 60; ++i) {
    const svg::Stroke stroke = svg::series_stroke(i, 2);
    styles.insert({stroke.colour, stroke.dash});
  }
  EXPECT_EQ(styles.size(), 60u);
  EXPECT_EQ(svg::series_stroke(0, 2).dash, "");  // the first round solid
}

// Pixels land between whole numbers; the page carries two decimals of
// them, with a point, and no minus sign on a zero.
TEST(SvgDocument, WritesPixelsToTwoDecimals) {
  svg::Document document(400.5, 300.25, "t");
  document.line({1.0 / 3, 2.0 / 3}, {100.125, -0.001}, {"#000000", 0.5, ""});
  document.circle({1e-9, 12.345678}, 2.675, "#ffffff");
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(document.finish().c_str()));
  const pugi::xml_node root = xml.child("svg");
  EXPECT_STREQ(root.attribute("width").value(), "400.5");
  EXPECT_STREQ(root.attribute("viewBox").value(), "0 0 400.5 300.25");
  const pugi::xml_node line = root.child("line");
  std::string attributes;
  for (const char* name : {"x1", "y1", "x2", "y2", "stroke-width"})
    attributes += std::string(line.attribute(name).value()) + " ";
  const pugi::xml_node circle = root.child("circle");
  for (const char* name : {"cx", "cy", "r"})
    attributes += std::string(circle.attribute(name).value()) + " ";
  EXPECT_EQ(attributes, "0.33 0.67 100.12 0 0.5 0 12.35 2.67 ");
}

// A page's clips are numbered from 1 whatever was drawn before it, so the
// same chart is the same bytes in any run, and each clip names its own.
TEST(SvgDocument, NumbersItsClipsFromOne) {
  for (int page = 0; page < 2; ++page) {
    svg::Document document(100, 100, "clips");
    for (int k = 0; k < 2; ++k) {
      document.begin_clip({0, 0}, 50, 50);
      document.end_clip();
    }
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(document.finish().c_str()));
    std::vector<std::string> names;
    for (const pugi::xpath_node& node : xml.select_nodes("//clipPath"))
      names.push_back(node.node().attribute("id").value());
    for (const pugi::xpath_node& node : xml.select_nodes("//g[@clip-path]"))
      names.push_back(node.node().attribute("clip-path").value());
    EXPECT_EQ(names, (std::vector<std::string>{"clip1", "clip2", "url(#clip1)", "url(#clip2)"}))
        << "page " << page;
  }
}

}  // namespace

// Many lines in one path: each piece a move then lines, a piece of one
// point left out, and no element at all when nothing is left.
TEST(SvgDocument, DrawsManyPiecesAsOnePath) {
  svg::Document document(100, 100, "path");
  document.path({{{1, 2}, {3, 4.005}}, {{9, 9}}, {{5, 6}, {7, 8}, {0.5, 0}}}, {"#D55E00", 6, ""},
                "a<b");
  document.path({{{1, 1}}, {}}, {"#000000", 3, ""});
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(document.finish().c_str()));
  const pugi::xpath_node_set paths = xml.select_nodes("//path");
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_STREQ(paths[0].node().attribute("d").value(), "M1,2L3,4M5,6L7,8L0.5,0");
  EXPECT_STREQ(paths[0].node().attribute("data-values").value(), "a<b");
  EXPECT_STREQ(paths[0].node().attribute("fill").value(), "none");
}
