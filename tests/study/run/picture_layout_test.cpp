// The pictures' words against their lines, read back and rendered: no
// legend inside a plot area, every line of a plot still visible along its
// whole length once the labels are drawn (a label over a line hides it
// under its letters and white halo), labels apart from each other, titles
// within the page with the whole name in a tooltip where one is cut, every
// series named and no two drawn alike. Rendering is skipped only where
// rsvg-convert is not installed.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chart_pixels.h"
#include "chart_reading.h"
#include "profile_fixtures.h"
#include "study_run.h"

namespace {

using chart_pixels::parse_colour;
using chart_pixels::Rgb;

// Whether a pixel within `radius` of (x, y) is `colour` laid over white at
// half strength or more: a thin line's edge pixels are such blends.
bool tinted(const chart_pixels::Image& image, double x, double y, Rgb colour, int radius) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const long px = std::lround(x) + dx, py = std::lround(y) + dy;
      if (px < 0 || py < 0 || px >= long(image.width) || py >= long(image.height)) continue;
      const unsigned char* p = image.at(unsigned(px), unsigned(py));
      const int want[3] = {colour.r, colour.g, colour.b};
      double alpha = -1;
      bool blend = true;
      for (int c = 0; c < 3 && blend; ++c) {
        if (want[c] > 235) {
          blend = p[c] > 200;
          continue;
        }
        const double a = double(255 - p[c]) / double(255 - want[c]);
        if (alpha < 0) alpha = a;
        blend = std::abs(a - alpha) < 0.2;
      }
      if (blend && alpha >= 0.5 && alpha <= 1.2) return true;
    }
  return false;
}

struct Picture {
  const char* name;
  std::vector<std::string> arguments;  // the svg goes to picture.svg
};

void PrintTo(const Picture& p, std::ostream* out) { *out << p.name; }

std::vector<std::string> profile_run(const std::string& fixture, const char* type,
                                     const char* speed) {
  return {"profile",    profile_fixture(fixture), "--type", type, "--entry-speed", speed, "--svg",
          "picture.svg"};
}

// The README's example charts and pictures, and fixtures that crowd the
// corners: a profile whose first upgrade ends high at the left, where the
// old legend sat, and long names that must be cut.
const Picture pictures[] = {
    {"SpeedChart",
     {"chart", "speed", "--type", "TWO", "--entry-speed", "80", "--grade", "4", "--length", "600",
      "-o", "picture.svg"}},
    {"SpeedChartShortGrade",
     {"chart", "speed", "--type", "MULTI", "--entry-speed", "100", "--grade", "3", "--length",
      "150", "-o", "picture.svg"}},
    {"CriticalChart",
     {"chart", "critical", "--type", "TWO", "--entry-speed", "60,80,100,120", "-o", "picture.svg"}},
    {"ProfileMetricRoad", profile_run("metric-road.xml", "FREEWAY", "110")},
    {"ProfileHighStart", profile_run("high-start.csv", "TWO", "80")},
    {"ProfileSteep", profile_run("steep.csv", "TWO", "80")},
    {"ProfileLongNames", profile_run("long-names.xml", "TWO", "80")},
    {"ProfilePlusStations",
     [] {
       std::vector<std::string> run = profile_run("metric-road.xml", "TWO", "80");
       run.insert(run.end(), {"--stations", "plus"});
       return run;
     }()},
};

struct Segment {
  double x1, y1, x2, y2;
  std::string colour;
  bool dashed;
};

double distance_to(const Segment& s, double x, double y) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((x - s.x1) * dx + (y - s.y1) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(s.x1 + t * dx - x, s.y1 + t * dy - y);
}

bool inside(const PlotArea& plot, double x, double y, double inset = 0) {
  return x >= plot.left + inset && x <= plot.right - inset && y >= plot.top + inset &&
         y <= plot.bottom - inset;
}

std::vector<PlotArea> plot_areas(const pugi::xml_document& xml) {
  std::vector<PlotArea> plots;
  for (const pugi::xpath_node& node : xml.select_nodes("//rect[@fill='none']")) {
    const pugi::xml_node r = node.node();
    const double x = r.attribute("x").as_double(), y = r.attribute("y").as_double();
    plots.push_back(
        {x, y, x + r.attribute("width").as_double(), y + r.attribute("height").as_double()});
  }
  return plots;
}

// Every line and polyline drawn in a plot area, grid lines left out.
std::vector<Segment> plot_segments(const pugi::xml_document& xml,
                                   const std::vector<PlotArea>& plots) {
  std::vector<Segment> segments;
  auto add = [&](double x1, double y1, double x2, double y2, const pugi::xml_node& n) {
    const std::string colour = n.attribute("stroke").value();
    if (colour == "#d9d9d9") return;
    const bool in_plot = std::any_of(plots.begin(), plots.end(), [&](const PlotArea& p) {
      return inside(p, x1, y1, -0.5) && inside(p, x2, y2, -0.5);
    });
    if (in_plot)
      segments.push_back({x1, y1, x2, y2, colour, !n.attribute("stroke-dasharray").empty()});
  };
  for (const pugi::xpath_node& node : xml.select_nodes("//line")) {
    const pugi::xml_node n = node.node();
    add(n.attribute("x1").as_double(), n.attribute("y1").as_double(), n.attribute("x2").as_double(),
        n.attribute("y2").as_double(), n);
  }
  for (const pugi::xpath_node& node : xml.select_nodes("//polyline")) {
    const auto points = split_pairs(node.node().attribute("points").value());
    for (std::size_t i = 1; i < points.size(); ++i)
      add(std::stod(points[i - 1].first), std::stod(points[i - 1].second),
          std::stod(points[i].first), std::stod(points[i].second), node.node());
  }
  return segments;
}

class PictureLayout : public testing::TestWithParam<Picture> {
 protected:
  void SetUp() override {
    const RunOutcome run = run_gradestudy(GetParam().arguments, "", dir_.path());
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    svg_ = dir_.read("picture.svg");
    ASSERT_TRUE(xml_.load_string(svg_.c_str()));
    plots_ = plot_areas(xml_);
    ASSERT_FALSE(plots_.empty());
  }
  ScratchDir dir_;
  std::string svg_;
  pugi::xml_document xml_;
  std::vector<PlotArea> plots_;
};

// A legend is a filled box or a short swatch beside its words; neither
// may stand in a plot area, where data may be.
TEST_P(PictureLayout, NoLegendInAPlotArea) {
  for (const pugi::xpath_node& node : xml_.select_nodes("//rect")) {
    const pugi::xml_node r = node.node();
    if (std::string(r.attribute("fill").value()) != "#ffffff") continue;
    const double x = r.attribute("x").as_double(), y = r.attribute("y").as_double();
    for (const PlotArea& plot : plots_) EXPECT_FALSE(inside(plot, x + 1, y + 1)) << x << "," << y;
  }
}

// Along every line of a plot, every few pixels, its colour is there in the
// rendered picture, except where another line crosses it.
TEST_P(PictureLayout, EveryLineStaysVisibleUnderTheLabels) {
  if (!chart_pixels::rsvg_convert_installed()) GTEST_SKIP() << "rsvg-convert is not installed";
  const chart_pixels::Image image = chart_pixels::render(dir_, "picture.svg");
  ASSERT_GT(image.width, 0u);
  const std::vector<Segment> segments = plot_segments(xml_, plots_);
  ASSERT_FALSE(segments.empty());
  int hidden = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    const double length = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
    for (double d = 3; d < length - 3; d += 2) {
      const double x = s.x1 + (s.x2 - s.x1) * d / length;
      const double y = s.y1 + (s.y2 - s.y1) * d / length;
      bool crossed = false;  // another line, drawn later, may lie over it here
      for (std::size_t j = 0; j < segments.size() && !crossed; ++j)
        crossed = j != i && segments[j].colour != s.colour && distance_to(segments[j], x, y) < 7;
      // A PVI dot or a tick lies over the profile line at its points.
      if (crossed) continue;
      if (!tinted(image, x, y, parse_colour(s.colour), s.dashed ? 4 : 2) && hidden++ < 10)
        ADD_FAILURE() << s.colour << " line hidden at " << x << "," << y;
    }
  }
}

// No two texts of a plot area share ground, and no line runs through one
// (each judged by a narrow estimate of its width, so only a true overlap
// counts): the grade-length line of the README's speed chart once ran
// through the labels at the right.
TEST_P(PictureLayout, LabelsKeepApartAndOffTheLines) {
  struct Box {
    double left, top, right, bottom;
    std::string text;
  };
  std::vector<Box> boxes;
  for (const pugi::xpath_node& node : xml_.select_nodes("//text")) {
    const pugi::xml_node t = node.node();
    const double x = t.attribute("x").as_double(), y = t.attribute("y").as_double();
    if (std::none_of(plots_.begin(), plots_.end(),
                     [&](const PlotArea& p) { return inside(p, x, y); }))
      continue;
    const std::string text = t.child_value();
    const double size = t.attribute("font-size").as_double();
    const double width = double(text.size()) * size * 0.45;
    const std::string anchor = t.attribute("text-anchor").value();
    const double left = anchor == "end" ? x - width : anchor == "middle" ? x - width / 2 : x;
    boxes.push_back({left, y - size * 0.7, left + width, y, text});
  }
  const std::vector<Segment> segments = plot_segments(xml_, plots_);
  for (const Box& box : boxes)
    for (const Segment& s : segments) {
      // Sampled finely enough for a box at least a few pixels across.
      const double length = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
      bool through = false;
      for (double d = 0; d <= length && !through; d += 1) {
        const double x = s.x1 + (s.x2 - s.x1) * d / std::max(length, 1.0);
        const double y = s.y1 + (s.y2 - s.y1) * d / std::max(length, 1.0);
        through = x > box.left && x < box.right && y > box.top && y < box.bottom;
      }
      EXPECT_FALSE(through) << "a " << s.colour << " line runs through \"" << box.text << "\"";
    }
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const Box &a = boxes[i], &b = boxes[j];
      EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
          << "\"" << a.text << "\" and \"" << b.text << "\"";
    }
}

// Nothing is drawn against the page's edges, where a renderer cuts it off:
// a tick label at the plot's right end in plus notation was, centred on its
// tick. The picture has a white margin all round.
TEST_P(PictureLayout, NothingTouchesTheEdgeOfThePage) {
  if (!chart_pixels::rsvg_convert_installed()) GTEST_SKIP() << "rsvg-convert is not installed";
  const chart_pixels::Image image = chart_pixels::render(dir_, "picture.svg");
  ASSERT_GT(image.width, 4u);
  for (unsigned y = 0; y < image.height; ++y)
    for (const unsigned x : {0u, 1u, image.width - 2, image.width - 1}) {
      const unsigned char* p = image.at(x, y);
      ASSERT_FALSE(p[3] > 0 && p[0] < 160 && p[1] < 160 && p[2] < 160)
          << "a dark pixel at (" << x << ", " << y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureLayout, testing::ValuesIn(pictures),
                         [](const testing::TestParamInfo<Picture>& p) { return p.param.name; });

// A title too long for its panel is cut with an ellipsis and carries the
// whole of itself as a tooltip; a profile named as its alignment is named
// once.
TEST(PictureTitles, FitTheirPanelAndKeepTheWholeNameAsATooltip) {
  const ScratchDir dir;
  const RunOutcome run = run_gradestudy(profile_run("long-names.xml", "TWO", "80"), "", dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(dir.read("picture.svg").c_str()));
  const std::string name =
      "Pohjoinen ohitustie, Yl\u00e4-P\u00e4\u00e4tyj\u00e4rven eritasoliittym\u00e4st\u00e4 "
      "K\u00e4\u00e4nt\u00f6j\u00e4rven ramppiin, suunnitelma B";
  int cut = 0;
  for (const pugi::xpath_node& node : xml.select_nodes("//text[title]")) {
    const pugi::xml_node text = node.node();
    const std::string tooltip = text.child("title").child_value();
    const std::string shown = text.last_child().value();
    EXPECT_EQ(tooltip.rfind("profile and alignment \"" + name + "\" \u2014 ", 0), 0u) << tooltip;
    EXPECT_NE(shown.find("\u2026 \u2014 "), std::string::npos) << shown;
    // Cut between characters: what is shown before the ellipsis begins the name.
    const std::string kept = shown.substr(0, shown.find("\u2026"));
    EXPECT_EQ(tooltip.rfind(kept, 0), 0u) << shown;
    EXPECT_LE(double(shown.size()), double(tooltip.size()));
    ++cut;
  }
  EXPECT_EQ(cut, 2);  // both panels
}

// Every entry speed is named, a single one too, and however many there
// are no two lines share colour and dash.
TEST(PictureLegends, NameEverySeriesAndDrawNoTwoAlike) {
  for (const std::string speeds : {"80", "40,50,60,70,80,90,100,110,120,130,140,150,160,170"}) {
    const RunOutcome run =
        run_gradestudy({"chart", "critical", "--type", "TWO", "--entry-speed", speeds});
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(run.standard_output.c_str()));
    const std::size_t count = std::size_t(std::count(speeds.begin(), speeds.end(), ',')) + 1;
    std::set<std::string> named;
    for (const pugi::xpath_node& node : xml.select_nodes("//text"))
      if (std::string(node.node().child_value()).rfind("entry ", 0) == 0)
        named.insert(node.node().child_value());
    EXPECT_EQ(named.size(), count) << speeds;
    // The legend's swatches, above the plot (the axes' ticks are black).
    const PlotArea plot = plot_areas(xml).front();
    std::set<std::pair<std::string, std::string>> styles;
    for (const pugi::xpath_node& node : xml.select_nodes("//line")) {
      const pugi::xml_node n = node.node();
      if (n.attribute("y1").as_double() >= plot.top ||
          std::string(n.attribute("stroke").value()) == "#000000")
        continue;
      styles.insert({n.attribute("stroke").value(), n.attribute("stroke-dasharray").value()});
    }
    EXPECT_EQ(styles.size(), count) << speeds;
    // Each drawn line in its entry's style.
    for (const pugi::xpath_node& node : xml.select_nodes("//polyline[@data-values]"))
      EXPECT_EQ(styles.count({node.node().attribute("stroke").value(),
                              node.node().attribute("stroke-dasharray").value()}),
                1u);
  }
}

}  // namespace
