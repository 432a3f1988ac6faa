// What the picture of a profile study draws, gathered as the study runs,
// so that it is drawn without holding the profiles: a profile of a few
// thousand PVIs is kept whole; a longer one, which has more points than
// its plot has pixel columns, is kept thinned to a few points per fraction
// of a column (the first, lowest, highest and last of each), with its
// stretches not level and its critical-length ticks bounded the same way.
// Memory is bounded by the picture, not by the file.
#ifndef GRADECHECK_STUDY_PROFILE_PROFILE_PICTURE_H_
#define GRADECHECK_STUDY_PROFILE_PROFILE_PICTURE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "study/profile/profile_study.h"
#include "study/svg/document.h"

// A profile is drawn thinned beyond this many PVIs: four per pixel column
// of the plot.
inline constexpr double picture_plot_width = 1060;  // px
// A tangent is labelled with its critical length where it is wider than
// this on the page.
inline constexpr double picture_label_pixels = 90;
inline constexpr std::size_t picture_dense_points =
    4 * static_cast<std::size_t>(picture_plot_width);

// Points that go along the station one way, each with its place in the
// sequence, kept per bin of station: the first, lowest, highest and last
// point of each of a fixed number of bins, which double in width (merging
// pairwise) as the points go further. Also the largest rise or fall from
// one point to the next within a bin.
class ThinnedPoints {
 public:
  struct Kept {
    svg::Point at;
    std::uint64_t order = 0;
  };
  void add(svg::Point at, std::uint64_t order);
  // The kept points in sequence, each bin's largest step and count beside
  // them.
  struct Piece {
    std::vector<Kept> points;
    double largest_step = 0;  // between successive points within the bin
    std::uint64_t count = 0;  // points in the bin
  };
  std::vector<Piece> pieces() const;
  // The width in station of one bin (0 before the second point).
  double bin_width() const { return width_; }

 private:
  struct Bin {
    bool used = false;
    Kept first, low, high, last;
    double largest_step = 0;
    std::uint64_t count = 0;
  };
  static constexpr std::size_t bin_count = 4096;
  std::size_t bin_of(double x) const;
  void widen();

  bool started_ = false;
  double origin_ = 0;
  double width_ = 0;
  std::vector<Bin> bins_;
  Kept previous_;
};

// One panel: a profile in one direction.
struct PictureRun {
  Direction direction = Direction::forward;
  // Whole (a profile of at most picture_dense_points PVIs): each tangent
  // not level, in travel order.
  std::vector<CheckedTangent> not_level;
  // Thinned: the stretches not level (successive tangents joined, from
  // and to in travel order), the ticks, and the ticks of the tangents that
  // may be wide enough for a label, whole.
  std::vector<std::pair<svg::Point, svg::Point>> stretches;  // see joined_stretches
  ThinnedPoints ticks;
  std::vector<std::pair<std::uint64_t, CheckedTangent>> wide;
  std::uint64_t count = 0;  // tangents not level so far
};

struct PictureProfile {
  Profile heading;  // names, equations and unit; PVIs only while whole
  bool dense = false;
  std::size_t pvi_count = 0;
  ThinnedPoints line;  // when dense
  double low_station = 0, high_station = 0;
  double low_elevation = 0, high_elevation = 0;
  std::vector<PictureRun> runs;
};

class ProfilePicture {
 public:
  void begin_profile(const Profile& heading);
  void pvi(const Pvi& pvi);
  void begin_run(Direction direction);
  // A tangent of the current run, in travel order.
  void tangent(const CheckedTangent& checked);

  const std::vector<PictureProfile>& profiles() const { return profiles_; }

 private:
  void thin();
  void thin_tangent(PictureRun& run, const CheckedTangent& checked);

  std::vector<PictureProfile> profiles_;
};

using Stretch = std::pair<svg::Point, svg::Point>;  // from and to, in travel order

// `stretches` (in travel order) with each gap of at most `width` (in
// station) closed: a gap narrower than a bin would not show.
std::vector<Stretch> joined_stretches(const std::vector<Stretch>& stretches, double width);

// Where travel has gone `distance` metres into the tangent.
svg::Point point_along(const Tangent& tangent, double distance);

// The runs of a whole study, gathered as the stream gathers them.
ProfilePicture picture_of(const std::vector<ProfileRun>& runs);

#endif  // GRADECHECK_STUDY_PROFILE_PROFILE_PICTURE_H_
