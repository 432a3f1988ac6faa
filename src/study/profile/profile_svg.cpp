// Panels are stacked down an A4-landscape-shaped page; each has its own
// axes so a ramp is not squeezed by a long main line. One legend, in the
// page's heading, serves every panel, so none hides a line; the elevation
// axis leaves room above the profile for the critical-length labels.
// Strokes are wide and the palette is Okabe and Ito's, so the warning shows
// in grey-scale print and to most colour-blind readers.
#include "study/profile/profile_svg.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "study/common/number_text.h"
#include "study/svg/chart.h"

namespace {

constexpr double page_width = 1200;
constexpr double heading_height = 96;
constexpr double panel_height = 380;
constexpr double plot_left = 100;
constexpr double plot_width = 1060;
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

struct Extent {
  double low_station = 0, high_station = 0;
  double low_elevation = 0, high_elevation = 0;
};

Extent extent_of(const Profile& profile) {
  Extent e{profile.pvis.front().station, profile.pvis.back().station,
           profile.pvis.front().elevation, profile.pvis.front().elevation};
  for (const Pvi& pvi : profile.pvis) {
    e.low_elevation = std::min(e.low_elevation, pvi.elevation);
    e.high_elevation = std::max(e.high_elevation, pvi.elevation);
  }
  return e;
}

// A line of more points than the plot has pixel columns looks the same
// drawn through the extremes of each column: its first, lowest, highest
// and last points, in their order. So the picture of a long profile stays
// small. Points go along the station one way or the other.
constexpr std::size_t dense_points = 4 * static_cast<std::size_t>(plot_width);

template <typename ToPixel>
std::vector<svg::Point> decimated(const std::vector<svg::Point>& points, ToPixel to_pixel) {
  if (points.size() <= dense_points) return points;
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

// On a dense profile marks within a pixel or so of one drawn before are
// left out: dots 8 px wide and ticks 3 px wide would otherwise repeat each
// other many times over.
class PixelsDrawn {
 public:
  explicit PixelsDrawn(bool dense) : dense_(dense) {}
  bool first_time(svg::Point pixel) {
    constexpr double grid = 2;  // px
    return !dense_ ||
           drawn_.insert({std::lround(pixel.x / grid), std::lround(pixel.y / grid)}).second;
  }

 private:
  bool dense_;
  std::set<std::pair<long, long>> drawn_;
};

// Where travel has gone `distance` metres into the tangent.
svg::Point along(const Tangent& tangent, double distance) {
  const double run = std::fabs(tangent.to_station - tangent.from_station);
  const double share = run > 0 ? distance / run : 0;
  const double sign = tangent.to_station >= tangent.from_station ? 1 : -1;
  return {tangent.from_station + sign * distance,
          tangent.from_elevation + (tangent.to_elevation - tangent.from_elevation) * share};
}

// The panel's title: the names, shortened where the line would run past
// the plot (the whole title then its tooltip), and the direction.
void draw_title(svg::Document& document, double top, const ProfileRun& run) {
  const svg::Font font{18, svg::Anchor::start, true, "#000000", 0};
  const std::string names = profile_title(*run.profile);
  const std::string direction = " \u2014 " + direction_words(run.direction);
  const double room = plot_width - svg::text_width(direction, font.size, font.bold);
  const std::string fitted = svg::fit_to_width(names, font.size, font.bold, room);
  document.text({plot_left, top + 26}, fitted + direction, font,
                fitted == names ? std::string() : names + direction);
}

void draw_panel(svg::Document& document, double top, const ProfileRun& run,
                const StationStyle& stations) {
  const Profile& profile = *run.profile;
  draw_title(document, top, run);

  const Extent e = extent_of(profile);
  const double rise = std::max(e.high_elevation - e.low_elevation, 1.0);
  svg::Chart::Axis x{"station (m)", svg::linear_ticks(e.low_station, e.high_station, 10), false};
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
                     svg::linear_ticks(e.low_elevation - 0.05 * rise, e.high_elevation + 0.3 * rise, 6),
                     false};
  svg::Chart chart(document, plot_left, top + plot_top, plot_width, plot_height, x, y);
  chart.draw_axes();

  const auto to_pixel = [&](svg::Point p) { return chart.pixel(p); };
  std::vector<svg::Point> line;
  line.reserve(profile.pvis.size());
  for (const Pvi& pvi : profile.pvis) line.push_back({pvi.station, pvi.elevation});
  chart.series(decimated(line, to_pixel), profile_stroke, decimal_text);

  const svg::Font label_font{14, svg::Anchor::middle, false, "#000000", 0};
  const bool dense = profile.pvis.size() > dense_points;
  PixelsDrawn ticks(dense);
  const auto draw_tick = [&](const CheckedTangent& checked) {
    const Tangent& t = checked.tangent;
    const double critical = *checked.result.critical_length;
    const svg::Point end = along(t, t.measured_from + critical);
    const svg::Point mark = chart.pixel(end);
    if (!ticks.first_time(mark)) return;
    const svg::Point mark_top{mark.x, mark.y - mark_half_height};
    const svg::Point mark_bottom{mark.x, mark.y + mark_half_height};
    document.polyline({mark_top, mark_bottom}, mark_stroke,
                      decimal_text(end.x) + "," + decimal_text(end.y));
    chart.keep_clear(mark_top, mark_bottom);
    // A label only where the tangent is wide enough on the page to hold it,
    // placed clear of the tick, of the profile and of other labels.
    const double pixels = std::fabs(chart.pixel({t.to_station, 0}).x - chart.pixel({t.from_station, 0}).x);
    if (pixels > 90) chart.note(end, rounded_text(critical, 0) + " m", label_font);
  };
  if (!dense) {
    for (const CheckedTangent& checked : run.tangents) {
      if (checked.result.outcome != CaseOutcome::not_level) continue;
      const Tangent& t = checked.tangent;
      chart.series({{t.from_station, t.from_elevation}, {t.to_station, t.to_elevation}},
                   warning_stroke, decimal_text);
      draw_tick(checked);
    }
  } else {
    // Tangents not level in a row as one line, thinned like the profile,
    // then the ticks over them.
    std::vector<svg::Point> warning;
    const auto draw_warning = [&] {
      if (!warning.empty()) chart.series(decimated(warning, to_pixel), warning_stroke, decimal_text);
      warning.clear();
    };
    for (const CheckedTangent& checked : run.tangents) {
      const Tangent& t = checked.tangent;
      if (checked.result.outcome != CaseOutcome::not_level) {
        draw_warning();
        continue;
      }
      if (warning.empty()) warning.push_back({t.from_station, t.from_elevation});
      warning.push_back({t.to_station, t.to_elevation});
    }
    draw_warning();
    for (const CheckedTangent& checked : run.tangents)
      if (checked.result.outcome == CaseOutcome::not_level) draw_tick(checked);
  }
  chart.draw_labels();
  // The PVIs as dots, over everything, so two tangents in a row that are
  // not level still show where one ends.
  PixelsDrawn dots(dense);
  for (const Pvi& pvi : profile.pvis) {
    const svg::Point at{pvi.station, pvi.elevation};
    if (chart.contains(at) && dots.first_time(chart.pixel(at)))
      document.circle(chart.pixel(at), pvi_radius, profile_stroke.colour);
  }
}

}  // namespace

std::string profile_svg(const std::vector<ProfileRun>& runs, std::string_view type,
                        float entry_speed, const StationStyle& stations) {
  const double height = heading_height + panel_height * double(std::max<std::size_t>(runs.size(), 1));
  svg::Document document(page_width, height, "gradestudy profile");
  svg::fitted_text(document, {plot_left, 40},
                   "Critical lengths along the profile: " + std::string(type) + ", entry speed " +
                       shortest_text(entry_speed) + " km/h",
                   svg::Font{22, svg::Anchor::start, true, "#000000", 0}, plot_width);
  svg::legend_rows(document, plot_left, 56, plot_width,
                   {{"profile, PVI (dot) to PVI", profile_stroke},
                    {"tangent not level", warning_stroke},
                    {"end of critical length (tick)", mark_stroke}});
  for (std::size_t i = 0; i < runs.size(); ++i)
    draw_panel(document, heading_height + panel_height * double(i), runs[i], stations);
  return document.finish();
}
