// The plot area of a chart: axes, grid, series, reference lines and the
// legend over a document, with labels kept clear of each other. Widths of
// text are estimated (0.6 em a character) where layout needs them.
#include "study/svg/chart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "study/common/number_text.h"

namespace svg {

namespace {

constexpr std::string_view grid_colour = "#d9d9d9";

double text_width(std::string_view text, double size) {
  return double(text.size()) * size * 0.6;
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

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
  x_ = x_axis_.log ? Scale::logarithmic(x_axis_.ticks.low, x_axis_.ticks.high, left,
                                        left + width)
                   : Scale::linear(x_axis_.ticks.low, x_axis_.ticks.high, left, left + width);
  y_ = y_axis_.log ? Scale::logarithmic(y_axis_.ticks.low, y_axis_.ticks.high, top + height,
                                        top)
                   : Scale::linear(y_axis_.ticks.low, y_axis_.ticks.high, top + height, top);
}

Point Chart::pixel(Point data) const { return {x_.pixel(data.x), y_.pixel(data.y)}; }

bool Chart::contains(Point data) const {
  return data.x >= x_.low() && data.x <= x_.high() && data.y >= y_.low() &&
         data.y <= y_.high();
}

void Chart::draw_axes() {
  const Stroke grid{std::string(grid_colour), 1, ""};
  const Stroke frame{"#000000", 1.5, ""};
  const Font tick_font{15, Anchor::middle, false, "#000000", 0};
  for (const double x : x_axis_.ticks.values) {
    const double px = x_.pixel(x);
    document_.line({px, top_}, {px, top_ + height_}, grid);
    document_.line({px, top_ + height_}, {px, top_ + height_ + 6}, frame);
    document_.text({px, top_ + height_ + 24}, rounded_text(x, x_axis_.ticks.decimals), tick_font);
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

void Chart::series(const std::vector<Point>& data, const Stroke& stroke,
                   std::string (*value_text)(double)) {
  document_.begin_clip({left_, top_}, width_, height_);
  std::vector<Point> run;
  std::string values;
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

void Chart::place_label(double x, const std::vector<double>& baselines,
                        std::string_view label, const Font& font) {
  const double width = text_width(label, font.size);
  const double left = font.anchor == Anchor::end      ? x - width
                      : font.anchor == Anchor::middle ? x - width / 2
                                                      : x;
  auto box_at = [&](double baseline) {
    return Box{left, baseline - font.size, left + width, baseline + font.size * 0.25};
  };
  auto clear = [&](const Box& box) {
    return std::none_of(labels_.begin(), labels_.end(), [&](const Box& other) {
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
  const bool right = px + text_width(label, size) + 8 < left_ + width_;
  const Font font{size, right ? Anchor::start : Anchor::end, false, stroke.colour, 0};
  std::vector<double> baselines;
  for (int row = 0; row < 12; ++row) baselines.push_back(top_ + 20 + row * 20);
  place_label(right ? px + 6 : px - 6, baselines, label, font);
}

void Chart::legend(const std::vector<LegendEntry>& entries, bool at_left) {
  if (entries.empty()) return;
  const double size = 15, row = 22, swatch = 32, pad = 10;
  double widest = 0;
  for (const LegendEntry& e : entries) widest = std::max(widest, text_width(e.label, size));
  const double box_width = pad + swatch + 8 + widest + pad;
  const double box_height = pad + row * double(entries.size()) + pad - 6;
  const double x = at_left ? left_ + 12 : left_ + width_ - 12 - box_width;
  const double y = top_ + 12;
  const Stroke outline{"#808080", 1, ""};
  document_.rect({x, y}, box_width, box_height, "#ffffff", &outline);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const double cy = y + pad + row * double(i) + row / 2 - 3;
    Stroke stroke = entries[i].stroke;
    document_.line({x + pad, cy}, {x + pad + swatch, cy}, stroke);
    document_.text({x + pad + swatch + 8, cy + 5}, entries[i].label,
                   Font{size, Anchor::start, false, "#000000", 0});
  }
}

}  // namespace svg

