// The charts as pixels: rendered by rsvg-convert, decoded with libpng, and
// looked at where the curves must be and where they must not. Skipped only
// where rsvg-convert is not installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "chart_pixels.h"
#include "chart_reading.h"
#include "study_run.h"

namespace {

using chart_pixels::colour_near;
using chart_pixels::Image;
using chart_pixels::parse_colour;
using chart_pixels::render;
using chart_pixels::Rgb;
using chart_pixels::rsvg_convert_installed;

double ink_share(const Image& image) {
  std::size_t ink = 0;
  for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    ink += image.rgba[i] < 200 || image.rgba[i + 1] < 200 || image.rgba[i + 2] < 200;
  return double(ink) / double(image.width * image.height);
}

// Each drawn piece's colour at every tenth of its segments' midpoints, and
// not at the same x mirrored about the plot's middle (a flipped axis).
void expect_curves_where_drawn(const Image& image, const std::string& svg) {
  const std::vector<DrawnPiece> pieces = drawn_pieces(svg);
  const PlotArea plot = plot_area(svg);
  ASSERT_FALSE(pieces.empty());
  for (const DrawnPiece& piece : pieces) {
    const Rgb colour = parse_colour(piece.colour);
    for (std::size_t i = 1; i < piece.pixels.size(); i += 10) {
      const double x = (piece.pixels[i - 1].first + piece.pixels[i].first) / 2;
      const double y = (piece.pixels[i - 1].second + piece.pixels[i].second) / 2;
      EXPECT_TRUE(colour_near(image, x, y, colour)) << piece.colour << " at " << x << "," << y;
      const double mirrored = plot.top + plot.bottom - y;
      bool crossing = false;  // another piece may pass the mirrored point
      for (const DrawnPiece& other : pieces)
        for (const auto& [ox, oy] : other.pixels)
          crossing = crossing || (std::abs(ox - x) < 12 && std::abs(oy - mirrored) < 30);
      if (std::abs(mirrored - y) > 40 && !crossing) {
        EXPECT_FALSE(colour_near(image, x, mirrored, colour, 1)) << "mirrored " << x << "," << y;
      }
    }
  }
}

class ChartRendering : public testing::Test {
 protected:
  void SetUp() override {
    if (!rsvg_convert_installed()) GTEST_SKIP() << "rsvg-convert is not installed";
  }
  ScratchDir dir_;
};

TEST_F(ChartRendering, TheSpeedCurveIsWhereTheModelPutsIt) {
  const RunOutcome run = run_gradestudy({"chart", "speed", "--type", "TWO", "--entry-speed", "80",
                                         "--grade", "4", "--length", "600", "-o", "speed.svg"},
                                        "", dir_.path());
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  const Image image = render(dir_, "speed.svg");
  ASSERT_EQ(image.width, 960u);
  ASSERT_EQ(image.height, 640u);
  EXPECT_GT(ink_share(image), 0.02);
  const std::vector<DrawnPiece> pieces = drawn_pieces(dir_.read("speed.svg"));
  ASSERT_EQ(pieces.size(), 1u);
  expect_curves_where_drawn(image, dir_.read("speed.svg"));
  // The curve falls from the entry speed: its first point is above its last.
  EXPECT_LT(pieces[0].pixels.front().second, pieces[0].pixels.back().second);
}

TEST_F(ChartRendering, EachCriticalLengthLineIsDrawnInItsColour) {
  const RunOutcome run = run_gradestudy({"chart", "critical", "--type", "TWO", "--entry-speed",
                                         "60,80,100,120", "-o", "critical.svg"},
                                        "", dir_.path());
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  const Image image = render(dir_, "critical.svg");
  EXPECT_GT(ink_share(image), 0.02);
  ASSERT_GE(drawn_pieces(dir_.read("critical.svg")).size(), 4u);
  expect_curves_where_drawn(image, dir_.read("critical.svg"));
}

TEST_F(ChartRendering, ACaseWithoutACurveStillRendersItsWords) {
  const RunOutcome run = run_gradestudy(
      {"chart", "speed", "--type", "TWO", "--entry-speed", "200", "--grade", "4", "-o", "none.svg"},
      "", dir_.path());
  ASSERT_EQ(run.exit_status, 0);
  const Image image = render(dir_, "none.svg");
  EXPECT_GT(ink_share(image), 0.01);
  EXPECT_TRUE(drawn_pieces(dir_.read("none.svg")).empty());
}

}  // namespace
