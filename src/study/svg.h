// A small SVG writer for charts: a document of shapes and text in pixel
// coordinates, scales from data to pixels, axes with round-number ticks
// (1, 2 or 5 times a power of ten), a light grid, series drawn as polylines
// that break at gaps, reference lines with labels, and a legend. Output is
// deterministic: the same calls give the same bytes, every number written
// with at most two decimals and a point, whatever the locale.
#ifndef GRADECHECK_STUDY_SVG_H_
#define GRADECHECK_STUDY_SVG_H_

#include <string>
#include <string_view>
#include <vector>

namespace svg {

// `value` with at most `decimals` decimals (rounded to nearest, half away
// from zero as std::to_chars does for the exact binary value), trailing
// zeros and a bare point dropped, never "-0": number(2.50) is "2.5",
// number(-0.001) is "0", number(1e3, 0) is "1000".
std::string number(double value, int decimals = 2);

// `text` with &, <, >, " and ' escaped for XML character data or attributes.
std::string escape(std::string_view text);

struct Point {
  double x = 0;
  double y = 0;
};

struct Stroke {
  std::string colour = "#000000";
  double width = 1;
  std::string dash;  // an SVG stroke-dasharray, "" for a solid line
};

enum class Anchor { start, middle, end };

struct Font {
  double size = 16;
  Anchor anchor = Anchor::start;
  bool bold = false;
  std::string colour = "#000000";
  double rotate = 0;  // degrees, about the text's anchor point
  bool halo = false;  // a white outline behind the letters, over busy ground
};

class Document {
 public:
  // A white page of `width` by `height` pixels with `title` as its <title>.
  Document(double width, double height, std::string_view title);

  void rect(Point corner, double width, double height, const std::string& fill,
            const Stroke* outline = nullptr);
  void line(Point from, Point to, const Stroke& stroke);
  // One polyline through the points; nothing for fewer than two. A
  // non-empty `data` is written as its data-values attribute: what the
  // points stand for, for programs that read the chart back.
  void polyline(const std::vector<Point>& points, const Stroke& stroke,
                std::string_view data = "");
  void circle(Point centre, double radius, const std::string& fill,
              std::string_view data = "");
  void text(Point at, std::string_view text, const Font& font);
  // Drawing between these two is clipped to the rectangle.
  void begin_clip(Point corner, double width, double height);
  void end_clip();

  // The whole document, ending in a line feed.
  std::string finish() const;

  double width() const { return width_; }
  double height() const { return height_; }

 private:
  double width_;
  double height_;
  std::string body_;
  int clips_ = 0;
};

// Maps data values onto pixels, linearly or by their logarithm.
class Scale {
 public:
  static Scale linear(double low, double high, double pixel_low, double pixel_high);
  // low and high must be above zero.
  static Scale logarithmic(double low, double high, double pixel_low, double pixel_high);
  double pixel(double value) const;
  double low() const { return low_; }
  double high() const { return high_; }
  bool is_log() const { return log_; }

 private:
  double low_ = 0, high_ = 1, pixel_low_ = 0, pixel_high_ = 1;
  bool log_ = false;
};

// The ticks of an axis and the range they span.
struct Ticks {
  double low = 0;   // the first tick, at or below the data
  double high = 1;  // the last tick, at or above the data
  std::vector<double> values;
  int decimals = 0;  // enough to tell neighbouring ticks apart
};

// Ticks a step apart, the step 1, 2 or 5 times a power of ten chosen so that
// there are at most `max_count` intervals, the range widened to whole steps.
// An empty or reversed range is widened to one unit around `low` (where
// the doubles cannot tell a unit apart, to a millionth of `low`); a range
// that is not finite becomes 0 to 1. A range narrower than 10^-300 gets
// steps of 10^-300.
Ticks linear_ticks(double low, double high, int max_count = 8);

// For a logarithmic axis: the values 1, 2 and 5 times each power of ten, the
// range widened to the nearest such values. Requires 0 < low <= high.
Ticks log_ticks(double low, double high);

// 10^exponent, exactly for exponents up to 22 and once rounded below zero.
double power_of_ten(int exponent);

struct LegendEntry {
  std::string label;
  Stroke stroke;
};

// A plot area with an axis on its left and one below, in a document.
class Chart {
 public:
  struct Axis {
    std::string label;  // with its unit: "distance along the grade (m)"
    Ticks ticks;
    bool log = false;
  };
  // `left`, `top`, `width` and `height` place the plot area in pixels.
  Chart(Document& document, double left, double top, double width, double height,
        Axis x, Axis y);

  // The grid, the frame, the tick marks and labels, and both axis labels.
  void draw_axes();
  // A line through the data points, broken wherever a point's x or y is not
  // finite (a gap, never a drop to zero); a point alone between gaps is a
  // dot. Clipped to the plot area. Each piece carries its points' values as
  // written by `value_text` ("x,y x,y ...") in its data-values attribute.
  void series(const std::vector<Point>& data, const Stroke& stroke,
              std::string (*value_text)(double) = nullptr);
  // A horizontal line at data value y, labelled at its right end, above it
  // or, where another label is in the way, below it or further off.
  void horizontal_line(double y, const Stroke& stroke, std::string_view label);
  // A vertical line at data value x, labelled beside its top end (on the
  // side with room), lower down where another label is in the way.
  void vertical_line(double x, const Stroke& stroke, std::string_view label);
  // A boxed legend in the plot area's top right corner (top left with
  // at_left), one row per entry.
  void legend(const std::vector<LegendEntry>& entries, bool at_left = false);

  Point pixel(Point data) const;
  bool contains(Point data) const;

 private:
  Document& document_;
  double left_, top_, width_, height_;
  Axis x_axis_, y_axis_;
  struct Box {
    double left, top, right, bottom;
  };
  // Writes `label` at the first of the baselines that keeps it clear of
  // the labels and series drawn so far (the first one when none does).
  void place_label(double x, const std::vector<double>& baselines, std::string_view label,
                   const Font& font);

  Scale x_, y_;
  std::vector<Box> labels_;
};

// Colours that stay apart in print and for most colour-blind readers, for
// series in order; wraps round.
const std::string& series_colour(std::size_t index);

}  // namespace svg

#endif  // GRADECHECK_STUDY_SVG_H_
