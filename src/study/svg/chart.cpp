// The plot area of a chart: axes, grid, series, reference lines and notes
// over a document, with labels kept clear of lines, points and each other,
// and legends outside the plot. Widths of text are estimated (0.6 em a
// character) where layout needs them.
#include "study/svg/chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "study/common/number_text.h"

namespace svg {

namespace {

// Turns data points into pixels through two scales and writes the grid, lines and dots to the
// document at once, while each series and reference line also leaves its pixel geometry in lines_
// and labels_. Label texts are only queued in pending_; draw_labels later tries the candidate
// places of each against that geometry, so it has to come after the last series, reference line,
// keep_clear and note. draw_axes belongs before the series, since later SVG shapes cover earlier
// ones. The free functions measure, shorten and wrap text and lay out legend rows, sharing one
// width estimate.
constexpr std::string_view grid_colour = "#d9d9d9";
constexpr std::string_view ellipsis = "\u2026";

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// UTF-8 bytes after the first of a character have the form 10xxxxxx. Skipping them counts
// characters instead of bytes and keeps cuts off the middle of a character.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether the segment meets the box (Liang and Barsky's clipping test).
bool meets(Point from, Point to, double left, double top, double right, double bottom) {
  // The part of the segment inside the box is kept as the parameter range t0 to t1, and each edge
  // narrows it. For (0,0) to (10,0) and a box from x 4 to 6 around y 0, the left edge raises t0 to
  // 0.4 and the right edge lowers t1 to 0.6, so they meet.
  double t0 = 0, t1 = 1;
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {from.x - left, right - from.x, from.y - top, bottom - from.y};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge: it is either wholly outside or not limited by the
    // edge, and dividing would be by zero. A segment of zero length takes this branch for all four
    // edges, which makes the test a point-in-box test.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    // Strictly greater, so a segment that only touches the box counts as meeting it.
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

// Sums one advance per character and scales by the font size, with a tenth more for bold. "Time"
// is 0.76 + 0.32 + 0.76 + 0.6 = 2.44 em, so 24.4 pixels at size 10 and 26.84 in bold. Non-ASCII
// characters count 0.6 em each.
double text_width(std::string_view text, double size, bool bold) {
  // Rough classes of a sans-serif face's advance widths, in em.
  double ems = 0;
  for (const char c : text) {
    if (is_continuation(c)) continue;
    if (c == ' ' || c == '.' || c == ',' || c == ':' || c == ';' || c == '\'' || c == 'i' ||
        c == 'l' || c == 'j' || c == '|' || c == '!')
      ems += 0.32;
    else if ((c >= 'A' && c <= 'Z') || c == 'm' || c == 'w' || c == '%')
      ems += 0.76;
    else
      ems += 0.6;
  }
  return ems * size * (bold ? 1.1 : 1.0);
}

// Greedy wrapping at spaces: a word joins the current line unless that makes it too wide. The
// result has at least one line, an empty one for empty text. A word too wide by itself gets its
// own line and is shortened there, not split.
std::vector<std::string> wrap_to_width(std::string_view text, double size, bool bold,
                                       double max_width) {
  std::vector<std::string> lines;
  std::string line;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    const std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
    // An empty line takes its word whatever the width; otherwise an overlong first word would push
    // an empty line ahead of it.
    if (!line.empty() && text_width(longer, size, bold) > max_width) {
      lines.push_back(line);
      line = std::string(word);
    } else {
      line = longer;
    }
  }
  // The line can be empty here after trailing spaces, and is then dropped unless it would be the
  // only one.
  if (!line.empty() || lines.empty()) lines.push_back(fit_to_width(line, size, bold, max_width));
  // Fitting the last line a second time changes nothing, as shortened text either fits or is
  // already the bare ellipsis.
  for (std::string& l : lines) l = fit_to_width(l, size, bold, max_width);
  return lines;
}

// Cuts whole characters from the end until the rest and the ellipsis fit. "abcdef" at size 10 is
// 36 pixels wide; for a limit of 32, "abcde" with the ellipsis needs 36 and "abcd" needs 30, so
// "abcd" and the ellipsis remain. A limit below the ellipsis's own width still returns the
// ellipsis, which then exceeds it.
std::string fit_to_width(std::string_view text, double size, bool bold, double max_width) {
  if (text_width(text, size, bold) <= max_width) return std::string(text);
  std::string_view kept = text;
  while (!kept.empty() &&
         text_width(kept, size, bold) + text_width(ellipsis, size, bold) > max_width) {
    // text[kept.size()] is the byte just removed. While it is a continuation byte its character is
    // only partly gone, so removal goes on through the lead byte.
    kept.remove_suffix(1);
    while (!kept.empty() && is_continuation(text[kept.size()])) kept.remove_suffix(1);
  }
  while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
  return std::string(kept) + std::string(ellipsis);
}

void fitted_text(Document& document, Point at, std::string_view text, const Font& font,
                 double max_width) {
  const std::string fitted = fit_to_width(text, font.size, font.bold, max_width);
  // The full text is passed along only when something was cut off.
  document.text(at, fitted, font, fitted == text ? std::string_view() : text);
}

// Lays entries out from left to right, starting a new row when the next would pass the right edge,
// and returns the height used so that the caller can place what follows. With width 200 and labels
// 45 pixels wide, an entry takes 32 + 8 + 45 = 85: the second ends at 194 and stays, the third
// would end at 303 and wraps.
double legend_rows(Document& document, double left, double top, double width,
                   const std::vector<LegendEntry>& entries) {
  const double size = 15, row = 22, swatch = 32, gap = 24;
  const Font font{size, Anchor::start, false, "#000000", 0};
  double x = left;
  double y = top;
  for (const LegendEntry& entry : entries) {
    const double entry_width = swatch + 8 + text_width(entry.label, size);
    // The x > left test keeps an entry wider than the whole row from wrapping again and leaving an
    // empty row.
    if (x > left && x + entry_width > left + width) {
      x = left;
      y += row;
    }
    document.line({x, y + row / 2 - 3}, {x + swatch, y + row / 2 - 3}, entry.stroke);
    document.text({x + swatch + 8, y + row / 2 + 2}, entry.label, font);
    x += entry_width + gap;
  }
  // y is the top of the last row, so its height is added: three rows give 44 + 22 = 66.
  return entries.empty() ? 0 : y + row - top;
}

// The colour changes with each index and the dash after each full round of colours, so no two
// indices share both. Index 6 is the first colour again with dash "9 5". Past the four listed
// dashes the first length grows by 2 a round: index 24 starts with 14, index 30 with 16.
Stroke series_stroke(std::size_t index, double width) {
  // Okabe and Ito's palette, darkest first, yellow left out (faint on white).
  static const std::array<std::string, 6> colours = {"#0072B2", "#D55E00", "#009E73",
                                                     "#CC79A7", "#56B4E9", "#E69F00"};
  static const std::array<std::string, 4> dashes = {"", "9 5", "2 4", "12 4 2 4"};
  const std::size_t round = index / colours.size();
  std::string dash = round < dashes.size()
                         ? dashes[round]
                         : std::to_string(2 * (round - dashes.size()) + 14) + " 4 2 4 2 4";
  return Stroke{colours[index % colours.size()], width, dash};
}

Chart::Chart(Document& document, double left, double top, double width, double height, Axis x,
             Axis y)
    : document_(document),
      left_(left),
      top_(top),
      width_(width),
      height_(height),
      x_axis_(std::move(x)),
      y_axis_(std::move(y)) {
  // The scales span the tick range, not the data range, which puts the first and last ticks on the
  // plot's edges. They read x_axis_ and y_axis_ because the parameters x and y have been moved
  // from.
  x_ = x_axis_.log ? Scale::logarithmic(x_axis_.ticks.low, x_axis_.ticks.high, left, left + width)
                   : Scale::linear(x_axis_.ticks.low, x_axis_.ticks.high, left, left + width);
  // Pixel y grows downwards, so the low end of the axis maps to the bottom edge, top + height.
  y_ = y_axis_.log ? Scale::logarithmic(y_axis_.ticks.low, y_axis_.ticks.high, top + height, top)
                   : Scale::linear(y_axis_.ticks.low, y_axis_.ticks.high, top + height, top);
}

Point Chart::pixel(Point data) const { return {x_.pixel(data.x), y_.pixel(data.y)}; }

// Takes data units, not pixels. The edges count as inside, and a NaN coordinate gives false
// because its comparisons fail.
bool Chart::contains(Point data) const {
  return data.x >= x_.low() && data.x <= x_.high() && data.y >= y_.low() && data.y <= y_.high();
}

// How far a tick label may reach past the plot's right end: less than the
// narrowest right margin of the pictures.
constexpr double right_end_overhang = 20;

// Grid lines are not added to lines_, so labels may lie across them. The frame is drawn after the
// grid to cover the grid lines that fall on the plot's edges.
void Chart::draw_axes() {
  const Stroke grid{std::string(grid_colour), 1, ""};
  const Stroke frame{"#000000", 1.5, ""};
  const Font tick_font{15, Anchor::middle, false, "#000000", 0};
  for (const double x : x_axis_.ticks.values) {
    const double px = x_.pixel(x);
    document_.line({px, top_}, {px, top_ + height_}, grid);
    document_.line({px, top_ + height_}, {px, top_ + height_ + 6}, frame);
    const std::string text =
        x_axis_.tick_text ? x_axis_.tick_text(x) : rounded_text(x, x_axis_.ticks.decimals);
    // A long label at the plot's right end (a station in plus notation) would
    // run past the page's edge when centred: it ends at its tick instead.
    Font font = tick_font;
    // The half pixel absorbs rounding in the scale. At size 15 a four-digit label is 36 pixels
    // wide and reaches 18 past its tick, so it stays centred; five digits reach 22.5 and end at
    // the tick.
    if (px >= left_ + width_ - 0.5 && text_width(text, font.size) / 2 > right_end_overhang)
      font.anchor = Anchor::end;
    document_.text({px, top_ + height_ + 24}, text, font);
  }
  Font y_font = tick_font;
  y_font.anchor = Anchor::end;
  for (const double y : y_axis_.ticks.values) {
    const double py = y_.pixel(y);
    document_.line({left_, py}, {left_ + width_, py}, grid);
    document_.line({left_ - 6, py}, {left_, py}, frame);
    document_.text({left_ - 10, py + 5}, rounded_text(y, y_axis_.ticks.decimals), y_font);
  }
  document_.rect({left_, top_}, width_, height_, "none", &frame);
  const Font label_font{17, Anchor::middle, false, "#000000", 0};
  document_.text({left_ + width_ / 2, top_ + height_ + 52}, x_axis_.label, label_font);
  Font y_label = label_font;
  y_label.rotate = -90;
  document_.text({left_ - 62, top_ + height_ / 2}, y_axis_.label, y_label);
}

// Collects finite points into a run and writes the run out at each gap and at the end. Every point
// is also recorded as an obstacle for labels, including those that the clip hides.
void Chart::series(const std::vector<Point>& data, const Stroke& stroke,
                   std::string (*value_text)(double)) {
  document_.begin_clip({left_, top_}, width_, height_);
  std::vector<Point> run;
  std::string values;
  // An empty run, from two gaps in a row or a gap at either end, goes to polyline, which writes
  // nothing for fewer than two points.
  auto draw = [&] {
    if (run.size() == 1) {
      document_.circle(run.front(), stroke.width * 1.5, stroke.colour, values);
    } else {
      document_.polyline(run, stroke, values);
    }
    run.clear();
    values.clear();
  };
  for (const Point& p : data) {
    if (!finite(p)) {
      draw();
      continue;
    }
    run.push_back(pixel(p));
    // Labels placed later keep clear of the line and of each point.
    const Point& at = run.back();
    // The first point of a run is stored as a segment of zero length, so no obstacle spans the gap
    // before it.
    lines_.push_back({run.size() > 1 ? run[run.size() - 2] : at, at});
    labels_.push_back({at.x - 4, at.y - 4, at.x + 4, at.y + 4});
    if (value_text) {
      if (!values.empty()) values += ' ';
      values += value_text(p.x) + "," + value_text(p.y);
    }
  }
  draw();
  document_.end_clip();
}

// Takes pixels, unlike note, and draws nothing: it only marks a segment that labels should avoid.
void Chart::keep_clear(Point from, Point to) { lines_.push_back({from, to}); }

// place.at lies on the baseline, so the box reaches one font size up and a quarter down for
// descenders: size 15 at y 100 covers 85 to 103.75.
Chart::Box Chart::box_of(const Place& place, std::string_view text, const Font& font) const {
  const double width = text_width(text, font.size, font.bold);
  const double left = place.anchor == Anchor::end      ? place.at.x - width
                      : place.anchor == Anchor::middle ? place.at.x - width / 2
                                                       : place.at.x;
  return Box{left, place.at.y - font.size, left + width, place.at.y + font.size * 0.25};
}

// A place is clear when its box is inside the plot, overlaps no recorded box and, grown by one
// pixel on each side, meets no recorded line. Boxes that merely share an edge do not overlap.
bool Chart::is_clear(const Box& box) const {
  if (box.left < left_ || box.right > left_ + width_ || box.top < top_ ||
      box.bottom > top_ + height_)
    return false;
  const bool on_label = std::any_of(labels_.begin(), labels_.end(), [&](const Box& other) {
    return box.left < other.right && other.left < box.right && box.top < other.bottom &&
           other.top < box.bottom;
  });
  if (on_label) return false;
  return std::none_of(lines_.begin(), lines_.end(), [&](const Segment& line) {
    return meets(line.from, line.to, box.left - 1, box.top - 1, box.right + 1, box.bottom + 1);
  });
}

// Takes the first clear place, so the order of places is the order of preference. places must not
// be empty, since its front is the fallback.
void Chart::place_label(const PendingLabel& label) {
  Place chosen = label.places.front();
  for (const Place& place : label.places) {
    if (is_clear(box_of(place, label.text, label.font))) {
      chosen = place;
      break;
    }
  }
  // Recorded even when no place was clear, so that later labels avoid this one too.
  labels_.push_back(box_of(chosen, label.text, label.font));
  Font font = label.font;
  font.anchor = chosen.anchor;
  font.halo = true;  // for the rare label with no clear place
  document_.text(chosen.at, label.text, font);
}

// Places beside reference lines are worked out here and not when the line is drawn, because they
// depend on vertical lines that may be added later. Labels are placed in the order they were
// queued, earlier ones getting first choice. Clearing the queue keeps a second call from drawing
// them again.
void Chart::draw_labels() {
  for (PendingLabel& label : pending_) {
    if (label.line == PendingLabel::Line::horizontal)
      label.places = horizontal_label_places(label.line_at);
    if (label.line == PendingLabel::Line::vertical)
      label.places = vertical_label_places(label.line_at, label.text);
    place_label(label);
  }
  pending_.clear();
}

void Chart::horizontal_line(double y, const Stroke& stroke, std::string_view label) {
  const double py = y_.pixel(y);
  document_.line({left_, py}, {left_ + width_, py}, stroke);
  lines_.push_back({{left_, py}, {left_ + width_, py}});
  PendingLabel pending{std::string(label), Font{15, Anchor::end, false, stroke.colour, 0}, {}};
  pending.line = PendingLabel::Line::horizontal;
  pending.line_at = py;
  pending_.push_back(std::move(pending));
}

// Finds lines by geometry: exactly vertical, stored from top to bottom, and at least as long as
// the plot is high. Segments from keep_clear or a series qualify as well.
std::vector<double> Chart::vertical_lines() const {
  std::vector<double> verticals;
  for (const Segment& line : lines_)
    if (line.from.x == line.to.x && line.to.y - line.from.y >= height_)
      verticals.push_back(line.from.x);
  std::sort(verticals.begin(), verticals.end(), std::greater<>());
  return verticals;
}

std::vector<Chart::Place> Chart::horizontal_label_places(double py) const {
  // The x positions along the line, in order of preference: its right end,
  // beside each vertical line from the right, its left end.
  std::vector<Place> along = {{{left_ + width_ - 6, 0}, Anchor::end}};
  for (const double x : vertical_lines()) {
    along.push_back({{x - 6, 0}, Anchor::end});
    along.push_back({{x + 6, 0}, Anchor::start});
  }
  along.push_back({{left_ + 6, 0}, Anchor::start});
  // Just above or below the line, then further off.
  std::vector<Place> places;
  // Distance is the outer loop, so every position along the line is tried close to it before any
  // is tried 18 pixels further off. With one vertical line there are 4 positions, hence 4 * 2 * 6
  // = 48 places.
  for (int step = 0; step < 6; ++step)
    for (const Place& place : along) {
      // The offsets keep the label off its own line at size 15: above, the box ends at py - 1.25,
      // or py - 0.25 with is_clear's margin; below, it starts at py + 2. A larger font needs
      // larger offsets.
      places.push_back({{place.at.x, py - 5 - step * 18}, place.anchor});
      places.push_back({{place.at.x, py + 17 + step * 18}, place.anchor});
    }
  return places;
}

void Chart::vertical_line(double x, const Stroke& stroke, std::string_view label) {
  const double px = x_.pixel(x);
  document_.line({px, top_}, {px, top_ + height_}, stroke);
  lines_.push_back({{px, top_}, {px, top_ + height_}});
  PendingLabel pending{std::string(label), Font{15, Anchor::start, false, stroke.colour, 0}, {}};
  pending.line = PendingLabel::Line::vertical;
  pending.line_at = px;
  pending_.push_back(std::move(pending));
}

std::vector<Chart::Place> Chart::vertical_label_places(double px, std::string_view label) const {
  // Room on the right means the 6 pixel gap, the text and 2 spare pixels. The size 15 here must
  // match the font set in vertical_line.
  const bool right_first = px + text_width(label, 15) + 8 < left_ + width_;
  std::vector<Place> beside = {
      {{right_first ? px + 6 : px - 6, 0}, right_first ? Anchor::start : Anchor::end},
      {{right_first ? px - 6 : px + 6, 0}, right_first ? Anchor::end : Anchor::start}};
  for (const double x : vertical_lines()) {
    // The label's own line is among the vertical lines, as vertical_line recorded it with this
    // same px, and its two sides are already listed.
    if (x == px) continue;
    beside.push_back({{x - 6, 0}, Anchor::end});
    beside.push_back({{x + 6, 0}, Anchor::start});
  }
  // Near the top first, a row lower at a time.
  std::vector<Place> places;
  for (const Place& place : beside)
    for (int row = 0; row < 14; ++row)
      places.push_back({{place.at.x, top_ + 20 + row * 20}, place.anchor});
  // Beside its own line in every row before beside another one.
  std::stable_sort(places.begin(), places.end(), [&](const Place& a, const Place& b) {
    const bool a_own = std::abs(a.at.x - px) == 6, b_own = std::abs(b.at.x - px) == 6;
    return a_own && !b_own;
  });
  return places;
}

// Takes a data point and queues 24 places around its pixel, six per step, each step 16 pixels
// further away vertically. They depend on the point alone, so they can be fixed now, unlike those
// of reference lines.
void Chart::note(Point at, std::string_view label, const Font& font) {
  const Point p = pixel(at);
  PendingLabel pending{std::string(label), font, {}};
  for (int step = 0; step < 4; ++step) {
    const double off = step * 16;
    pending.places.push_back({{p.x, p.y - 17 - off}, Anchor::middle});
    pending.places.push_back({{p.x, p.y + 28 + off}, Anchor::middle});
    // The 8 pixels sideways clear the 4 pixel box that series records around each point, with
    // is_clear's margin to spare.
    pending.places.push_back({{p.x + 8, p.y - 8 - off}, Anchor::start});
    pending.places.push_back({{p.x - 8, p.y - 8 - off}, Anchor::end});
    pending.places.push_back({{p.x + 8, p.y + 18 + off}, Anchor::start});
    pending.places.push_back({{p.x - 8, p.y + 18 + off}, Anchor::end});
  }
  pending_.push_back(std::move(pending));
}

}  // namespace svg
