// Panels are stacked down an A4-landscape-shaped page; each has its own
// axes so a ramp is not squeezed by a long main line. One legend, in the
// page's heading, serves every panel, so none hides a line; the elevation
// axis leaves room above the profile for the critical-length labels.
// Strokes are wide and the palette is Okabe and Ito's, so the warning shows
// in grey-scale print and to most colour-blind readers.
#include "study/profile/profile_svg.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "study/common/number_text.h"
#include "study/svg/chart.h"

namespace {

constexpr double page_width = 1200;
constexpr double heading_height = 96;
constexpr double panel_height = 380;
constexpr double plot_left = 100;
constexpr double plot_width = picture_plot_width;
constexpr double plot_top = 44;  // within the panel, below its title
constexpr double plot_height = 260;

const svg::Stroke profile_stroke{"#404040", 2, ""};
const svg::Stroke warning_stroke{warning_colour, 6, ""};
const svg::Stroke mark_stroke{"#000000", 3, ""};
constexpr double mark_half_height = 11;  // px
constexpr double pvi_radius = 4;         // px

std::string direction_words(Direction direction) {
  return direction == Direction::forward ? "forward: travel with increasing station \u2192"
                                         : "reverse: travel against the station \u2190";
}

// A line of more points than the plot has pixel columns looks the same
// drawn through the extremes of each column: its first, lowest, highest
// and last points, in their order. So the picture of a long profile stays
// small. Points go along the station one way or the other.
template <typename ToPixel>
std::vector<svg::Point> decimated(const std::vector<svg::Point>& points, ToPixel to_pixel) {
  std::vector<svg::Point> kept;
  const auto column = [&](std::size_t i) { return std::floor(to_pixel(points[i]).x); };
  for (std::size_t first = 0; first < points.size();) {
    std::size_t end = first, low = first, high = first;
    const double here = column(first);
    for (; end < points.size() && column(end) == here; ++end) {
      if (points[end].y < points[low].y) low = end;
      if (points[end].y > points[high].y) high = end;
    }
    std::size_t chosen[] = {first, std::min(low, high), std::max(low, high), end - 1};
    for (std::size_t k = 0; k < 4; ++k)
      if (k == 0 || chosen[k] != chosen[k - 1]) kept.push_back(points[chosen[k]]);
    first = end;
  }
  return kept;
}

// On a dense profile dots within a pixel or so of one drawn before are
// left out: dots 8 px wide would otherwise repeat each other many times
// over.
class PixelsDrawn {
 public:
  bool first_time(svg::Point pixel) {
    constexpr double grid = 2;  // px
    return drawn_.insert({std::lround(pixel.x / grid), std::lround(pixel.y / grid)}).second;
  }

 private:
  std::set<std::pair<long, long>> drawn_;
};

// The panel's title: the names, shortened where the line would run past
// the plot (the whole title then its tooltip), and the direction.
void draw_title(svg::Document& document, double top, const Profile& profile, Direction direction) {
  const svg::Font font{18, svg::Anchor::start, true, "#000000", 0};
  const std::string names = profile_title(profile);
  const std::string direction_text = " \u2014 " + direction_words(direction);
  const double room = plot_width - svg::text_width(direction_text, font.size, font.bold);
  const std::string fitted = svg::fit_to_width(names, font.size, font.bold, room);
  document.text({plot_left, top + 26}, fitted + direction_text, font,
                fitted == names ? std::string() : names + direction_text);
}

// Whether the tangent is wide enough on the page to hold a label.
bool wide_on_page(const svg::Chart& chart, const Tangent& t) {
  return std::fabs(chart.pixel({t.to_station, 0}).x - chart.pixel({t.from_station, 0}).x) >
         picture_label_pixels;
}

// Draws the panels' marks on its chart.
class Panel {
 public:
  Panel(svg::Document& document, svg::Chart& chart, bool dense)
      : document_(document), chart_(chart), dense_(dense) {}

  // A tick where the critical length ends, and its label where the
  // tangent (given) is wide enough on the page to hold it.
  void tick(svg::Point end, const CheckedTangent* labelled) {
    const svg::Point mark = chart_.pixel(end);
    if (dense_) {
      held_.push_back({mark, end});
    } else {
      const svg::Point mark_top{mark.x, mark.y - mark_half_height};
      const svg::Point mark_bottom{mark.x, mark.y + mark_half_height};
      document_.polyline({mark_top, mark_bottom}, mark_stroke,
                         decimal_text(end.x) + "," + decimal_text(end.y));
      chart_.keep_clear(mark_top, mark_bottom);
    }
    // Placed clear of the tick, of the profile and of other labels.
    if (labelled && wide_on_page(chart_, labelled->tangent)) {
      const svg::Font label_font{14, svg::Anchor::middle, false, "#000000", 0};
      chart_.note(end, rounded_text(*labelled->result.critical_length, 0) + " m", label_font);
    }
  }

  // The ticks of a dense profile, held by tick: those within a pixel or so
  // of each other across, and overlapping up and down, drawn as one, at
  // the topmost of them; all in one element, each piece's data the end of
  // critical length it is drawn at.
  void end_ticks() {
    constexpr double column = 2;  // px
    const auto column_of = [](const Held& h) { return std::lround(h.mark.x / column); };
    std::stable_sort(held_.begin(), held_.end(), [&](const Held& a, const Held& b) {
      return column_of(a) != column_of(b) ? column_of(a) < column_of(b) : a.mark.y < b.mark.y;
    });
    std::vector<std::vector<svg::Point>> pieces;
    std::string values;
    for (std::size_t i = 0; i < held_.size();) {
      const Held& top = held_[i];
      double bottom = top.mark.y + mark_half_height;
      std::size_t next = i + 1;
      for (; next < held_.size() && column_of(held_[next]) == column_of(top) &&
             held_[next].mark.y - mark_half_height <= bottom;
           ++next)
        bottom = std::max(bottom, held_[next].mark.y + mark_half_height);
      const svg::Point from{top.mark.x, top.mark.y - mark_half_height}, to{top.mark.x, bottom};
      pieces.push_back({from, to});
      chart_.keep_clear(from, to);
      values +=
          (values.empty() ? "" : ";") + decimal_text(top.end.x) + "," + decimal_text(top.end.y);
      i = next;
    }
    document_.path(pieces, mark_stroke, values);
    held_.clear();
  }

 private:
  struct Held {
    svg::Point mark;  // px
    svg::Point end;   // data
  };
  svg::Document& document_;
  svg::Chart& chart_;
  bool dense_;
  std::vector<Held> held_;
};

svg::Point tick_end(const CheckedTangent& checked) {
  const Tangent& t = checked.tangent;
  return point_along(t, t.measured_from + *checked.result.critical_length);
}

// A profile kept whole: every tangent not level drawn over on its own,
// every tick and every dot.
void draw_whole(svg::Document& document, svg::Chart& chart, const PictureProfile& profile,
                const PictureRun& run) {
  std::vector<svg::Point> line;
  line.reserve(profile.heading.pvis.size());
  for (const Pvi& pvi : profile.heading.pvis) line.push_back({pvi.station, pvi.elevation});
  chart.series(line, profile_stroke, decimal_text);
  Panel panel(document, chart, false);
  for (const CheckedTangent& checked : run.not_level) {
    const Tangent& t = checked.tangent;
    chart.series({{t.from_station, t.from_elevation}, {t.to_station, t.to_elevation}},
                 warning_stroke, decimal_text);
    panel.tick(tick_end(checked), &checked);
  }
  chart.draw_labels();
  // The PVIs as dots, over everything, so two tangents in a row that are
  // not level still show where one ends.
  for (const Pvi& pvi : profile.heading.pvis) {
    const svg::Point at{pvi.station, pvi.elevation};
    if (chart.contains(at)) document.circle(chart.pixel(at), pvi_radius, profile_stroke.colour);
  }
}

// Where the dots of successive PVIs are closer than this, they merge into
// a band along the line: drawn as one stroke as wide as a dot.
constexpr double band_step = 3;  // px

// A piece of the thinned line whose dots run together: its points close,
// or so many that they fill the column between its lowest and highest.
struct DotPiece {
  const ThinnedPoints::Piece* piece;
  bool filled;
  double low, high;  // px
};

// The dots of a thinned profile: bands where they run together, else dots
// apart, none within a pixel or so of one drawn before.
void draw_dots(svg::Document& document, svg::Chart& chart,
               const std::vector<ThinnedPoints::Piece>& pieces) {
  const auto to_pixel = [&](svg::Point p) { return chart.pixel(p); };
  const double per_metre = std::fabs(chart.pixel({0, 1}).y - chart.pixel({0, 0}).y);
  PixelsDrawn dots;
  std::vector<svg::Point> band;
  const svg::Stroke band_stroke{profile_stroke.colour, 2 * pvi_radius, ""};
  // A band where it costs fewer bytes than the dots it stands for; a dot
  // is some 50 bytes, a band 16 a point and 200 more.
  const auto end_band = [&] {
    std::vector<svg::Point> pixels;
    for (const svg::Point& p : decimated(band, to_pixel)) pixels.push_back(chart.pixel(p));
    PixelsDrawn cells;
    std::size_t dots_apart = 0;
    for (const svg::Point& at : band) dots_apart += cells.first_time(chart.pixel(at)) ? 1 : 0;
    if (dots_apart * 50 <= pixels.size() * 16 + 200) {
      for (const svg::Point& at : band)
        if (dots.first_time(chart.pixel(at)))
          document.circle(chart.pixel(at), pvi_radius, profile_stroke.colour);
    } else {
      document.polyline(pixels, band_stroke);
      document.circle(pixels.front(), pvi_radius, profile_stroke.colour);
      document.circle(pixels.back(), pvi_radius, profile_stroke.colour);
    }
    band.clear();
  };
  const auto dot_piece = [&](const ThinnedPoints::Piece& piece) {
    double low = chart.pixel(piece.points.front().at).y, high = low;
    for (const ThinnedPoints::Kept& k : piece.points) {
      low = std::min(low, chart.pixel(k.at).y);
      high = std::max(high, chart.pixel(k.at).y);
    }
    const bool filled = piece.count > 1 && (piece.largest_step * per_metre <= band_step ||
                                            double(piece.count) * band_step >= high - low);
    return DotPiece{&piece, filled, low, high};
  };
  std::optional<DotPiece> before;
  for (const ThinnedPoints::Piece& piece : pieces) {
    const DotPiece here = dot_piece(piece);
    for (std::size_t i = 0; i < piece.points.size(); ++i) {
      const svg::Point at = piece.points[i].at;
      if (!chart.contains(at)) {
        end_band();
        continue;
      }
      bool joined = false;
      if (!band.empty() && i > 0) joined = here.filled;
      if (!band.empty() && i == 0) {
        const svg::Point a = chart.pixel(band.back()), b = chart.pixel(at);
        const bool close = std::hypot(a.x - b.x, a.y - b.y) <= band_step;
        const bool overlapping =
            before && before->filled && here.filled && std::fabs(a.x - b.x) <= band_step &&
            before->low <= here.high + band_step && here.low <= before->high + band_step;
        joined = close || overlapping;
      }
      if (!joined) end_band();
      band.push_back(at);
    }
    before = here;
  }
  end_band();
}

// A profile kept thinned: each column's extremes, the stretches not level
// as one line each, ticks and dots thinned to what the pixels show.
void draw_thinned(svg::Document& document, svg::Chart& chart, double top,
                  const PictureProfile& profile, const PictureRun& run) {
  const auto to_pixel = [&](svg::Point p) { return chart.pixel(p); };
  const std::vector<ThinnedPoints::Piece> pieces = profile.line.pieces();
  std::vector<svg::Point> line;
  for (const ThinnedPoints::Piece& piece : pieces)
    for (const ThinnedPoints::Kept& k : piece.points) line.push_back(k.at);
  chart.series(decimated(line, to_pixel), profile_stroke, decimal_text);

  // Each stretch follows the profile between its ends; all in one element,
  // clipped like a series.
  std::vector<std::vector<svg::Point>> warning;
  std::string warning_values;
  for (const auto& [from, to] : joined_stretches(run.stretches, profile.line.bin_width())) {
    const double low = std::min(from.x, to.x), high = std::max(from.x, to.x);
    const auto first = std::lower_bound(line.begin(), line.end(), low,
                                        [](svg::Point p, double x) { return p.x <= x; });
    std::vector<svg::Point> stretch{from};
    for (auto at = first; at != line.end() && at->x < high; ++at) stretch.push_back(*at);
    stretch.push_back(to);
    if (from.x > to.x) std::reverse(stretch.begin() + 1, stretch.end() - 1);
    std::vector<svg::Point> pixels;
    if (!warning_values.empty()) warning_values += ';';
    for (const svg::Point& p : decimated(stretch, to_pixel)) {
      if (!pixels.empty()) warning_values += ' ';
      warning_values += decimal_text(p.x) + "," + decimal_text(p.y);
      pixels.push_back(chart.pixel(p));
    }
    warning.push_back(std::move(pixels));
  }
  document.begin_clip({plot_left, top}, plot_width, plot_height);
  document.path(warning, warning_stroke, warning_values);
  document.end_clip();

  // The ticks in travel order, those that may carry a label among them.
  Panel panel(document, chart, true);
  std::vector<std::pair<std::uint64_t, svg::Point>> ticks;
  for (const ThinnedPoints::Piece& piece : run.ticks.pieces())
    for (const ThinnedPoints::Kept& k : piece.points) ticks.push_back({k.order, k.at});
  for (const auto& [order, checked] : run.wide)
    if (wide_on_page(chart, checked.tangent)) ticks.push_back({order, tick_end(checked)});
  std::sort(ticks.begin(), ticks.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  auto wide = run.wide.begin();
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    if (i > 0 && ticks[i].first == ticks[i - 1].first) continue;
    while (wide != run.wide.end() && wide->first < ticks[i].first) ++wide;
    const bool labelled = wide != run.wide.end() && wide->first == ticks[i].first;
    panel.tick(ticks[i].second, labelled ? &wide->second : nullptr);
  }
  panel.end_ticks();
  chart.draw_labels();
  draw_dots(document, chart, pieces);
}

void draw_panel(svg::Document& document, double top, const PictureProfile& picture,
                const PictureRun& run, const StationStyle& stations) {
  const Profile& profile = picture.heading;
  draw_title(document, top, profile, run.direction);

  const double rise = std::max(picture.high_elevation - picture.low_elevation, 1.0);
  svg::Chart::Axis x{"station (m)",
                     svg::linear_ticks(picture.low_station, picture.high_station, 10), false};
  // Ticks stay at round internal stations, so the grades keep their slope
  // across an equation; only their labels follow the plans' stationing.
  if (stations.notation == StationNotation::plus || !profile.equations.empty()) {
    if (stations.notation == StationNotation::plus)
      x.label = "station (" + std::string(stations.unit == LengthUnit::metre ? "m" : "ft") + ")";
    x.tick_text = [&profile, stations](double internal) {
      return short_station(profile, internal, stations);
    };
  }
  svg::Chart::Axis y{"elevation (m)",
                     svg::linear_ticks(picture.low_elevation - 0.05 * rise,
                                       picture.high_elevation + 0.3 * rise, 6),
                     false};
  svg::Chart chart(document, plot_left, top + plot_top, plot_width, plot_height, x, y);
  chart.draw_axes();
  if (picture.dense)
    draw_thinned(document, chart, top + plot_top, picture, run);
  else
    draw_whole(document, chart, picture, run);
}

}  // namespace

std::string profile_svg(const ProfilePicture& picture, std::string_view type, float entry_speed,
                        const StationStyle& stations) {
  std::size_t panels = 0;
  for (const PictureProfile& profile : picture.profiles()) panels += profile.runs.size();
  const double height = heading_height + panel_height * double(std::max<std::size_t>(panels, 1));
  svg::Document document(page_width, height, "gradestudy profile");
  svg::fitted_text(document, {plot_left, 40},
                   "Critical lengths along the profile: " + std::string(type) + ", entry speed " +
                       shortest_text(entry_speed) + " km/h",
                   svg::Font{22, svg::Anchor::start, true, "#000000", 0}, plot_width);
  svg::legend_rows(document, plot_left, 56, plot_width,
                   {{"profile, PVI (dot) to PVI", profile_stroke},
                    {"tangent not level", warning_stroke},
                    {"end of critical length (tick)", mark_stroke}});
  std::size_t i = 0;
  for (const PictureProfile& profile : picture.profiles())
    for (const PictureRun& run : profile.runs)
      draw_panel(document, heading_height + panel_height * double(i++), profile, run, stations);
  return document.finish();
}

std::string profile_svg(const std::vector<ProfileRun>& runs, std::string_view type,
                        float entry_speed, const StationStyle& stations) {
  return profile_svg(picture_of(runs), type, entry_speed, stations);
}
