// The picture of a long profile gathered as the study streams: the thinned
// points keep each bin's extremes of what was given, the picture is the
// same whether the tangents come as the PVIs arrive or after them all, and
// a profile far longer than its plot is wide gives a picture of bounded
// size that still shows its lowest and highest points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "study/common/number_text.h"
#include "study/profile/profile_picture.h"
#include "study/profile/profile_stream.h"
#include "study/profile/profile_svg.h"

namespace {

// A hilly road of `count` PVIs, mostly 20 m to 120 m apart, every fifth
// with a curve; every seventh tangent a long climb or fall, which is not
// level one way or the other.
Profile long_road(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  Profile road{"Long road", "FG", {}};
  double station = 1000, rise = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double elevation = 100 + 40 * std::sin(double(i) / 300) + 3 * unit(random) + rise;
    const double curve = i % 5 == 0 ? 10 : 0;
    road.pvis.push_back({station, elevation, {}, curve, curve});
    const bool long_grade = i % 7 == 3;
    const double step = long_grade ? 800 : 20 + std::floor(100 * unit(random));
    if (long_grade) rise += (i % 14 == 3 ? 0.05 : -0.05) * step;
    station += step;
  }
  return road;
}

TEST(ThinnedPoints, KeepsTheFirstLowestHighestAndLastOfEachBin) {
  struct Case {
    std::size_t count;
    double direction;  // +1 along the station, -1 against it
  };
  for (const Case c : {Case{3, 1}, Case{5000, 1}, Case{300000, 1}, Case{300000, -1}}) {
    std::mt19937 random(unsigned(c.count));
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<svg::Point> given;
    ThinnedPoints thinned;
    double x = 500;
    for (std::size_t i = 0; i < c.count; ++i) {
      given.push_back({x, 50 * unit(random)});
      thinned.add(given.back(), i);
      x += c.direction * (1 + 9 * unit(random));
    }
    const std::vector<ThinnedPoints::Piece> pieces = thinned.pieces();
    EXPECT_LE(pieces.size(), 4096u) << c.count;
    std::uint64_t counted = 0;
    std::uint64_t next = 0;  // every kept point is given, in order
    double lowest = INFINITY, highest = -INFINITY;
    for (const ThinnedPoints::Piece& piece : pieces) {
      counted += piece.count;
      const std::uint64_t first = piece.points.front().order, last = piece.points.back().order;
      double step = 0, low = INFINITY, high = -INFINITY;
      for (std::uint64_t i = first; i <= last; ++i) {
        if (i > first) step = std::max(step, std::fabs(given[i].y - given[i - 1].y));
        low = std::min(low, given[i].y);
        high = std::max(high, given[i].y);
      }
      EXPECT_EQ(piece.largest_step, step);
      EXPECT_EQ(piece.count, last - first + 1);
      bool low_kept = false, high_kept = false;
      for (const ThinnedPoints::Kept& k : piece.points) {
        ASSERT_GE(k.order, next);
        next = k.order + 1;
        EXPECT_EQ(k.at.x, given[k.order].x);
        EXPECT_EQ(k.at.y, given[k.order].y);
        low_kept = low_kept || k.at.y == low;
        high_kept = high_kept || k.at.y == high;
        lowest = std::min(lowest, k.at.y);
        highest = std::max(highest, k.at.y);
      }
      EXPECT_TRUE(low_kept && high_kept);
    }
    EXPECT_EQ(counted, c.count);
    EXPECT_EQ(pieces.front().points.front().order, 0u);
    EXPECT_EQ(pieces.back().points.back().order, c.count - 1);
    EXPECT_EQ(lowest, std::min_element(given.begin(), given.end(), [](auto a, auto b) {
                        return a.y < b.y;
                      })->y);
    EXPECT_EQ(highest, std::max_element(given.begin(), given.end(), [](auto a, auto b) {
                         return a.y < b.y;
                       })->y);
  }
}

// The picture as the command makes it: the profile streamed, each forward
// tangent given as soon as its PVIs are read.
std::string streamed_picture(const Profile& road, const std::vector<Direction>& directions,
                             const StudyRules& rules) {
  ProfilePicture picture;
  TableStyle style;
  style.rules = rules;
  ProfileTableStream stream(
      directions, HighwayKind::two_lane, 80, style, [](std::string_view) {}, &picture);
  stream.begin_profile(road);
  for (const Pvi& pvi : road.pvis) stream.pvi(pvi);
  stream.end_profile();
  stream.finish();
  return profile_svg(picture, "TWO", 80);
}

TEST(ProfilePicture, IsTheSameStreamedAsDrawnFromTheWholeStudy) {
  struct Case {
    std::size_t pvis;
    std::vector<Direction> directions;
    StudyRules rules;
  };
  const Case cases[] = {
      {300, {Direction::forward, Direction::reverse}, {}},
      {20000, {Direction::forward, Direction::reverse}, {}},
      {20000, {Direction::forward}, {CurveRule::quarter, true}},
      {9000, {Direction::reverse}, {CurveRule::quarter, false}},
  };
  for (const Case& c : cases) {
    const std::vector<Profile> roads = {long_road(c.pvis, 7)};
    const std::vector<ProfileRun> runs =
        study_profiles(roads, c.directions, HighwayKind::two_lane, 80, c.rules);
    EXPECT_EQ(streamed_picture(roads[0], c.directions, c.rules), profile_svg(runs, "TWO", 80))
        << c.pvis;
  }
}

TEST(ProfilePicture, OfAProfileFarLongerThanItsPlotStaysSmallAndShowsItsExtremes) {
  const std::vector<Profile> roads = {long_road(200000, 3)};
  const std::vector<ProfileRun> runs =
      study_profiles(roads, {Direction::forward, Direction::reverse}, HighwayKind::two_lane, 80);
  const std::string svg = profile_svg(runs, "TWO", 80);
  EXPECT_LT(svg.size(), 1000000u);  // every PVI drawn would be some 30 MB
  const auto [lowest, highest] =
      std::minmax_element(roads[0].pvis.begin(), roads[0].pvis.end(),
                          [](const Pvi& a, const Pvi& b) { return a.elevation < b.elevation; });
  for (const Pvi* pvi : {&*lowest, &*highest}) {
    const std::string values = decimal_text(pvi->station) + "," + decimal_text(pvi->elevation);
    EXPECT_NE(svg.find(values), std::string::npos) << values;
  }
  // The line itself: at most the four extremes of each pixel column.
  const std::size_t line = svg.find("stroke=\"#404040\" stroke-width=\"2\"");
  ASSERT_NE(line, std::string::npos);
  const std::string points = svg.substr(svg.find("points=\"", line), svg.find("/>", line) - line);
  EXPECT_LE(std::count(points.begin(), points.end(), ' '), 4 * 1061);
}

}  // namespace
