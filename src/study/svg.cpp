// SVG written as text. Coordinates are pixels with y growing downwards; the
// chart turns data values into them through its two scales. Fonts are named
// by families every renderer has, so text measures about the same anywhere;
// widths of text are estimated (0.6 em a character) where layout needs them.
#include "study/svg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace svg {

namespace {

constexpr std::string_view font_family = "DejaVu Sans, Arial, Helvetica, sans-serif";
constexpr std::string_view grid_colour = "#d9d9d9";

std::string_view anchor_word(Anchor anchor) {
  switch (anchor) {
    case Anchor::start: return "start";
    case Anchor::middle: return "middle";
    case Anchor::end: return "end";
  }
  // Reached only by a value outside the enum.
  return "start";
}

// Begins with a space so that it can follow another attribute directly. An empty dash leaves its
// attribute out, which draws a solid line.
std::string stroke_attributes(const Stroke& stroke) {
  std::string out = " stroke=\"" + escape(stroke.colour) + "\" stroke-width=\"" +
                    number(stroke.width) + "\"";
  if (!stroke.dash.empty()) out += " stroke-dasharray=\"" + escape(stroke.dash) + "\"";
  return out;
}

std::string point_text(Point p) { return number(p.x) + "," + number(p.y); }

// Estimated from the number of bytes: 10 bytes at size 15 come to 90 pixels.
double text_width(std::string_view text, double size) {
  return double(text.size()) * size * 0.6;
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

// Fixed notation without trailing zeros: at two decimals 12.5 stays 12.5 and 3 is written as 3,
// not 3.00. NaN and infinity become 0, as SVG has no way to write them.
std::string number(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  // In fixed form the largest double has 309 digits before its point, which leaves 91 characters
  // for the sign, the point and the decimals.
  std::array<char, 400> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::fixed, decimals);
  std::string out(text.data(), result.ptr);
  // Zeros are cut only behind a point; without this test 100 at no decimals would shrink to 1.
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  // −0.001 at two decimals is written -0.00, which the trimming turns into -0.
  if (out == "-0") out = "0";
  return out;
}

// Both kinds of quote are replaced, so the result fits an attribute as well as element content.
// Text must come in unescaped, or its ampersands are escaped a second time.
std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

Document::Document(double width, double height, std::string_view title)
    : width_(width), height_(height) {
  body_ += "<title>" + escape(title) + "</title>\n";
  // Later elements paint over earlier ones, so the white background has to go in first.
  rect({0, 0}, width, height, "#ffffff");
}

void Document::rect(Point corner, double width, double height, const std::string& fill,
                    const Stroke* outline) {
  body_ += "<rect x=\"" + number(corner.x) + "\" y=\"" + number(corner.y) + "\" width=\"" +
           number(width) + "\" height=\"" + number(height) + "\" fill=\"" + escape(fill) +
           "\"";
  if (outline) body_ += stroke_attributes(*outline);
  body_ += "/>\n";
}

void Document::line(Point from, Point to, const Stroke& stroke) {
  body_ += "<line x1=\"" + number(from.x) + "\" y1=\"" + number(from.y) + "\" x2=\"" +
           number(to.x) + "\" y2=\"" + number(to.y) + "\"" + stroke_attributes(stroke) +
           "/>\n";
}

void Document::polyline(const std::vector<Point>& points, const Stroke& stroke,
                        std::string_view data) {
  // A line needs two points; Chart::series draws a lone one as a circle instead.
  if (points.size() < 2) return;
  body_ += "<polyline fill=\"none\" stroke-linejoin=\"round\"" + stroke_attributes(stroke);
  if (!data.empty()) body_ += " data-values=\"" + escape(data) + "\"";
  body_ += " points=\"";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i) body_ += ' ';
    body_ += point_text(points[i]);
  }
  body_ += "\"/>\n";
}

void Document::circle(Point centre, double radius, const std::string& fill,
                      std::string_view data) {
  body_ += "<circle cx=\"" + number(centre.x) + "\" cy=\"" + number(centre.y) + "\" r=\"" +
           number(radius) + "\" fill=\"" + escape(fill) + "\"";
  if (!data.empty()) body_ += " data-values=\"" + escape(data) + "\"";
  body_ += "/>\n";
}

void Document::text(Point at, std::string_view text, const Font& font) {
  body_ += "<text x=\"" + number(at.x) + "\" y=\"" + number(at.y) + "\" font-size=\"" +
           number(font.size) + "\" text-anchor=\"" + std::string(anchor_word(font.anchor)) +
           "\" fill=\"" + escape(font.colour) + "\"";
  if (font.bold) body_ += " font-weight=\"bold\"";
  // The paint order puts the white stroke under the fill; in the default order it would cover the
  // letters.
  if (font.halo)
    body_ += " stroke=\"#ffffff\" stroke-width=\"4\" stroke-linejoin=\"round\" "
             "paint-order=\"stroke\"";
  // Turns the text about its own anchor point; without a centre it would swing around the origin
  // of the picture.
  if (font.rotate != 0)
    body_ += " transform=\"rotate(" + number(font.rotate) + " " + point_text(at) + ")\"";
  body_ += ">" + escape(text) + "</text>\n";
}

// Opens a group that end_clip() must close before finish(); whatever is added between them is
// clipped. The counter gives each clip path its own id, since the group refers to it by that id.
void Document::begin_clip(Point corner, double width, double height) {
  const std::string id = "clip" + std::to_string(++clips_);
  body_ += "<clipPath id=\"" + id + "\"><rect x=\"" + number(corner.x) + "\" y=\"" +
           number(corner.y) + "\" width=\"" + number(width) + "\" height=\"" +
           number(height) + "\"/></clipPath>\n<g clip-path=\"url(#" + id + ")\">\n";
}

void Document::end_clip() { body_ += "</g>\n"; }

// The body goes in as it is, its texts having been escaped when they were added. Nothing is
// changed, so the document can be written more than once.
std::string Document::finish() const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         number(width_) + "\" height=\"" + number(height_) + "\" viewBox=\"0 0 " +
         number(width_) + " " + number(height_) + "\" font-family=\"" +
         std::string(font_family) + "\">\n" + body_ + "</svg>\n";
}

// pixel_low may be the larger of the two, which turns the axis round; Chart does so for y, because
// pixels grow downwards.
Scale Scale::linear(double low, double high, double pixel_low, double pixel_high) {
  Scale s;
  s.low_ = low;
  s.high_ = high;
  s.pixel_low_ = pixel_low;
  s.pixel_high_ = pixel_high;
  return s;
}

// Both ends must be above zero, as pixel() takes their logarithms.
Scale Scale::logarithmic(double low, double high, double pixel_low, double pixel_high) {
  Scale s = linear(low, high, pixel_low, pixel_high);
  s.log_ = true;
  return s;
}

double Scale::pixel(double value) const {
  double t = 0;
  if (log_) {
    t = (std::log10(value) - std::log10(low_)) / (std::log10(high_) - std::log10(low_));
  } else {
    t = (value - low_) / (high_ - low_);
  }
  return pixel_low_ + t * (pixel_high_ - pixel_low_);
}

// Repeated multiplication is exact up to 10^22 in double, and a negative exponent adds a single
// rounding through the reciprocal.
double power_of_ten(int exponent) {
  double p = 1;
  for (int i = 0; i < std::abs(exponent); ++i) p *= 10;
  return exponent < 0 ? 1 / p : p;
}

namespace {

// Decimals a step of m * 10^e needs: none for e >= 0, -e below.
int decimals_for(int exponent) { return exponent < 0 ? -exponent : 0; }

}  // namespace

// Widens the range to whole multiples of a step of 1, 2 or 5 times a power of ten, with at most
// max_count intervals, so up to one more tick than that. For 0 to 97 and 10 intervals the search
// starts at 0.1; a step of 5 would still need 20 intervals, so 10 is taken and the axis runs from
// 0 to 100.
Ticks linear_ticks(double low, double high, int max_count) {
  // A NaN or infinite end, or a difference that overflows, would leave no usable step.
  if (!std::isfinite(high - low)) {
    low = 0;
    high = 1;
  }
  // A single value gets a range around it: 7 alone becomes 6 to 8.
  if (!(high > low)) {
    low = std::floor(low) - 1;
    high = low + 2;
    // Far from zero a unit is below the spacing of the doubles there.
    if (!(high > low)) high = low + std::fabs(low) * 1e-6;
  }
  max_count = std::max(max_count, 1);
  // Start a power of ten below the estimate and take the first step that
  // gives few enough intervals, so rounding in log10 cannot matter. Below
  // 10^-300 a step would be subnormal or zero; the coarsest step then
  // still holds the data.
  int exponent = std::max(
      static_cast<int>(std::floor(std::log10((high - low) / max_count))) - 1, -300);
  for (;; ++exponent) {
    for (const int m : {1, 2, 5}) {
      // The tick i is i * m * 10^exponent, formed with one rounding.
      auto tick = [&](std::int64_t i) {
        const double whole = double(i) * m;
        // Dividing keeps decimal ticks exact to the nearest double: 3 / 10 is the double written
        // 0.3, while 3 * 0.1 is not.
        return exponent < 0 ? whole / power_of_ten(-exponent)
                            : whole * power_of_ten(exponent);
      };
      const double step = tick(1);
      // Rounding outwards makes the ticks enclose the data: 3 to 17 at a step of 5 gives indices 0
      // to 4, an axis from 0 to 20.
      const auto first = static_cast<std::int64_t>(std::floor(low / step));
      const auto last = static_cast<std::int64_t>(std::ceil(high / step));
      if (last - first > max_count) continue;
      Ticks ticks;
      ticks.decimals = decimals_for(exponent);
      // Each tick is formed from its index and not by adding steps, so no error builds up along
      // the axis.
      for (std::int64_t i = first; i <= last; ++i) ticks.values.push_back(tick(i));
      ticks.low = ticks.values.front();
      ticks.high = ticks.values.back();
      return ticks;
    }
  }
}

// Ticks at 1, 2 and 5 in each decade, for ends above zero: 3 to 40 gives 2, 5, 10, 20, 50.
Ticks log_ticks(double low, double high) {
  static constexpr std::array<int, 3> multiples = {1, 2, 5};
  const int first = static_cast<int>(std::floor(std::log10(low)));
  const int last = static_cast<int>(std::ceil(std::log10(high)));
  Ticks ticks;
  std::vector<double> candidates;
  // One more decade on each side, so that rounding in log10 cannot leave the candidates short of
  // either end.
  for (int e = first - 1; e <= last + 1; ++e)
    for (const int m : multiples) candidates.push_back(m * power_of_ten(e));
  // The widened range: the largest candidate at or below low, the smallest
  // at or above high.
  double from = candidates.front(), to = candidates.back();
  // The candidates rise, so the last match is the largest; the next loop walks down to end on the
  // smallest.
  for (const double c : candidates)
    if (c <= low) from = c;
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
    if (*it >= high) to = *it;
  for (const double c : candidates)
    if (c >= from && c <= to) ticks.values.push_back(c);
  ticks.low = from;
  ticks.high = to;
  // The lowest tick needs the most decimals: 0.05 asks for 2. Larger ticks lose the surplus zeros
  // in number().
  ticks.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(from))));
  return ticks;
}

// The array is static, so the reference stays valid after the call. Index 6 starts again at the
// first colour.
const std::string& series_colour(std::size_t index) {
  // Okabe and Ito's palette, darkest first, yellow left out (faint on white).
  static const std::array<std::string, 6> colours = {"#0072B2", "#D55E00", "#009E73",
                                                     "#CC79A7", "#56B4E9", "#E69F00"};
  return colours[index % colours.size()];
}

Chart::Chart(Document& document, double left, double top, double width, double height,
             Axis x, Axis y)
    : document_(document),
      left_(left),
      top_(top),
      width_(width),
      height_(height),
      x_axis_(std::move(x)),
      y_axis_(std::move(y)) {
  // Reads the members, since the parameters `x` and `y` have been moved from by now.
  x_ = x_axis_.log ? Scale::logarithmic(x_axis_.ticks.low, x_axis_.ticks.high, left,
                                        left + width)
                   : Scale::linear(x_axis_.ticks.low, x_axis_.ticks.high, left, left + width);
  // The low end sits at the bottom edge, top + height, so that larger values are drawn higher.
  y_ = y_axis_.log ? Scale::logarithmic(y_axis_.ticks.low, y_axis_.ticks.high, top + height,
                                        top)
                   : Scale::linear(y_axis_.ticks.low, y_axis_.ticks.high, top + height, top);
}

Point Chart::pixel(Point data) const { return {x_.pixel(data.x), y_.pixel(data.y)}; }

// Compares in data units with the edges counted as inside; a NaN is outside.
bool Chart::contains(Point data) const {
  return data.x >= x_.low() && data.x <= x_.high() && data.y >= y_.low() &&
         data.y <= y_.high();
}

// The grid goes in before the frame so that the frame lies on top. Called before series(), it
// keeps the grid beneath the curves as well.
void Chart::draw_axes() {
  const Stroke grid{std::string(grid_colour), 1, ""};
  const Stroke frame{"#000000", 1.5, ""};
  const Font tick_font{15, Anchor::middle, false, "#000000", 0};
  for (const double x : x_axis_.ticks.values) {
    const double px = x_.pixel(x);
    document_.line({px, top_}, {px, top_ + height_}, grid);
    document_.line({px, top_ + height_}, {px, top_ + height_ + 6}, frame);
    document_.text({px, top_ + height_ + 24}, number(x, x_axis_.ticks.decimals), tick_font);
  }
  Font y_font = tick_font;
  y_font.anchor = Anchor::end;
  for (const double y : y_axis_.ticks.values) {
    const double py = y_.pixel(y);
    document_.line({left_, py}, {left_ + width_, py}, grid);
    document_.line({left_ - 6, py}, {left_, py}, frame);
    // The numbers end at one x so that they line up on the right; 5 pixels down brings their
    // middle about level with the tick.
    document_.text({left_ - 10, py + 5}, number(y, y_axis_.ticks.decimals), y_font);
  }
  document_.rect({left_, top_}, width_, height_, "none", &frame);
  const Font label_font{17, Anchor::middle, false, "#000000", 0};
  document_.text({left_ + width_ / 2, top_ + height_ + 52}, x_axis_.label, label_font);
  Font y_label = label_font;
  y_label.rotate = -90;
  document_.text({left_ - 62, top_ + height_ / 2}, y_axis_.label, y_label);
}

// A point that is not finite breaks the line: two good points, a NaN and one more good point give
// a polyline and a circle. With a null value_text no data values are attached.
void Chart::series(const std::vector<Point>& data, const Stroke& stroke,
                   std::string (*value_text)(double)) {
  document_.begin_clip({left_, top_}, width_, height_);
  std::vector<Point> run;
  std::string values;
  // Draws what has gathered and starts afresh. An empty run, as after two gaps in a row, ends in
  // polyline(), which then draws nothing.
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
    // Labels placed later keep clear of the line.
    labels_.push_back({run.back().x - 3, run.back().y - 3, run.back().x + 3, run.back().y + 3});
    if (value_text) {
      if (!values.empty()) values += ' ';
      values += value_text(p.x) + "," + value_text(p.y);
    }
  }
  draw();
  document_.end_clip();
}

// Takes the first baseline inside the plot whose box overlaps nothing recorded so far; if none is
// free, the first is used all the same, so `baselines` must not be empty. Only boxes already
// recorded count, so the series have to be drawn before the labels that should avoid them.
void Chart::place_label(double x, const std::vector<double>& baselines,
                        std::string_view label, const Font& font) {
  const double width = text_width(label, font.size);
  const double left = font.anchor == Anchor::end      ? x - width
                      : font.anchor == Anchor::middle ? x - width / 2
                                                      : x;
  auto box_at = [&](double baseline) {
    // The box reaches a full font size above the baseline and a quarter below it for descenders:
    // size 15 at baseline 100 covers 85 to 103.75.
    return Box{left, baseline - font.size, left + width, baseline + font.size * 0.25};
  };
  auto clear = [&](const Box& box) {
    return std::none_of(labels_.begin(), labels_.end(), [&](const Box& other) {
      // The comparisons are strict, so boxes that only touch do not overlap.
      return box.left < other.right && other.left < box.right && box.top < other.bottom &&
             other.top < box.bottom;
    });
  };
  double chosen = baselines.front();
  for (const double baseline : baselines) {
    if (baseline - font.size < top_ || baseline > top_ + height_) continue;
    if (clear(box_at(baseline))) {
      chosen = baseline;
      break;
    }
  }
  // Recorded so that later labels avoid this one in turn.
  labels_.push_back(box_at(chosen));
  Font haloed = font;
  haloed.halo = true;
  document_.text({x, chosen}, label, haloed);
}

void Chart::horizontal_line(double y, const Stroke& stroke, std::string_view label) {
  const double py = y_.pixel(y);
  document_.line({left_, py}, {left_ + width_, py}, stroke);
  const Font font{15, Anchor::end, false, stroke.colour, 0};
  // Above the line, below it, then further above and below.
  std::vector<double> baselines;
  // For a line at pixel 200 the baselines are 194, 218, 176, 236 and so on outwards.
  for (int step = 0; step < 6; ++step) {
    baselines.push_back(py - 6 - step * 18);
    baselines.push_back(py + 18 + step * 18);
  }
  place_label(left_ + width_ - 6, baselines, label, font);
}

void Chart::vertical_line(double x, const Stroke& stroke, std::string_view label) {
  const double px = x_.pixel(x);
  document_.line({px, top_}, {px, top_ + height_}, stroke);
  const double size = 15;
  // The label stands right of the line if it fits before the plot's edge, else to the left,
  // anchored at its end.
  const bool right = px + text_width(label, size) + 8 < left_ + width_;
  const Font font{size, right ? Anchor::start : Anchor::end, false, stroke.colour, 0};
  std::vector<double> baselines;
  // Twelve rows, from 20 to 240 pixels below the top; place_label passes over those beyond the
  // plot.
  for (int row = 0; row < 12; ++row) baselines.push_back(top_ + 20 + row * 20);
  place_label(right ? px + 6 : px - 6, baselines, label, font);
}

// The box is filled white and hides what was drawn beneath it, so the legend belongs after the
// series.
void Chart::legend(const std::vector<LegendEntry>& entries, bool at_left) {
  if (entries.empty()) return;
  const double size = 15, row = 22, swatch = 32, pad = 10;
  double widest = 0;
  for (const LegendEntry& e : entries) widest = std::max(widest, text_width(e.label, size));
  const double box_width = pad + swatch + 8 + widest + pad;
  // Three entries give 10 + 66 + 10 − 6 = 80 pixels.
  const double box_height = pad + row * double(entries.size()) + pad - 6;
  const double x = at_left ? left_ + 12 : left_ + width_ - 12 - box_width;
  const double y = top_ + 12;
  const Stroke outline{"#808080", 1, ""};
  document_.rect({x, y}, box_width, box_height, "#ffffff", &outline);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The 3 taken off here is half of the 6 taken off the box height, which keeps the rows centred
    // in the box.
    const double cy = y + pad + row * double(i) + row / 2 - 3;
    Stroke stroke = entries[i].stroke;
    document_.line({x + pad, cy}, {x + pad + swatch, cy}, stroke);
    document_.text({x + pad + swatch + 8, cy + 5}, entries[i].label,
                   Font{size, Anchor::start, false, "#000000", 0});
  }
}

}  // namespace svg
