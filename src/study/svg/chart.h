// A chart's plot area in a document: a scale from data to pixels on each
// axis, axes with their ticks, a light grid, series drawn as polylines that
// break at gaps, reference lines and notes with labels that keep clear of
// every line, point and other label, and legends outside the plot area.
#ifndef GRADECHECK_STUDY_SVG_CHART_H_
#define GRADECHECK_STUDY_SVG_CHART_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "study/svg/document.h"
#include "study/svg/scale.h"
#include "study/svg/ticks.h"

namespace svg {

struct LegendEntry {
  std::string label;
  Stroke stroke;
};

// The estimated width of `text` in pixels at `size`, from rough classes of
// a sans-serif face's widths (narrow, capitals, the rest), counting UTF-8
// characters, not bytes; a tenth wider in bold.
double text_width(std::string_view text, double size, bool bold = false);

// `text` as it is when it fits `max_width`, else cut at a character
// boundary and ended with an ellipsis so that it does.
std::string fit_to_width(std::string_view text, double size, bool bold, double max_width);

// `text` broken at blanks into lines that fit `max_width` (a word too long
// for a line of its own is cut as fit_to_width cuts it).
std::vector<std::string> wrap_to_width(std::string_view text, double size, bool bold,
                                       double max_width);

// `text` drawn at `at`, fitted to `max_width`; a cut text carries the whole
// of it as a <title> tooltip.
void fitted_text(Document& document, Point at, std::string_view text, const Font& font,
                 double max_width);

// A legend outside any plot area: entries left to right from (left, top),
// wrapping to a new row at `width`. Returns the height the rows take.
double legend_rows(Document& document, double left, double top, double width,
                   const std::vector<LegendEntry>& entries);

// A plot area with an axis on its left and one below, in a document.
class Chart {
 public:
  struct Axis {
    std::string label;  // with its unit: "distance along the grade (m)"
    Ticks ticks;
    bool log = false;
    // How a tick's value is written; empty: to the ticks' decimals.
    std::function<std::string(double)> tick_text = {};
  };
  // `left`, `top`, `width` and `height` place the plot area in pixels.
  Chart(Document& document, double left, double top, double width, double height, Axis x, Axis y);

  // The grid, the frame, the tick marks and labels, and both axis labels.
  void draw_axes();
  // A line through the data points, broken wherever a point's x or y is not
  // finite (a gap, never a drop to zero); a point alone between gaps is a
  // dot. Clipped to the plot area. Each piece carries its points' values as
  // written by `value_text` ("x,y x,y ...") in its data-values attribute.
  void series(const std::vector<Point>& data, const Stroke& stroke,
              std::string (*value_text)(double) = nullptr);
  // A horizontal line at data value y, labelled just above or below it: at
  // its right end, else beside a vertical line that crosses it, else at its
  // left end (the label is placed by draw_labels).
  void horizontal_line(double y, const Stroke& stroke, std::string_view label);
  // A vertical line at data value x, labelled beside its top end, on the
  // side with room, lower down where something is in the way, else beside
  // another vertical line (placed by draw_labels).
  void vertical_line(double x, const Stroke& stroke, std::string_view label);
  // A label for the data point `at`, centred above it, else below, else
  // beside it (placed by draw_labels).
  void note(Point at, std::string_view label, const Font& font);
  // A line segment in pixels, drawn by the caller, that labels keep clear of.
  void keep_clear(Point from, Point to);
  // Places and writes every label asked for, in the order asked, each at
  // the first of its places inside the plot area that covers no line,
  // point or label (its first place when none does). Call it once every
  // line is drawn.
  void draw_labels();

  Point pixel(Point data) const;
  bool contains(Point data) const;

 private:
  Document& document_;
  double left_, top_, width_, height_;
  Axis x_axis_, y_axis_;
  struct Box {
    double left, top, right, bottom;
  };
  struct Segment {
    Point from, to;
  };
  struct Place {
    Point at;
    Anchor anchor;
  };
  struct PendingLabel {
    std::string text;
    Font font;
    std::vector<Place> places;
    // Places beside a reference line are found when every line is known.
    enum class Line { none, horizontal, vertical } line = Line::none;
    double line_at = 0;  // its y (horizontal) or x (vertical), in pixels
  };
  // The x positions, from the right, of the vertical lines drawn.
  std::vector<double> vertical_lines() const;
  std::vector<Place> horizontal_label_places(double py) const;
  std::vector<Place> vertical_label_places(double px, std::string_view label) const;
  Box box_of(const Place& place, std::string_view text, const Font& font) const;
  bool is_clear(const Box& box) const;
  void place_label(const PendingLabel& label);

  std::vector<Segment> lines_;
  std::vector<PendingLabel> pending_;
  Scale x_, y_;
  std::vector<Box> labels_;
};

// The stroke of the index-th series: Okabe and Ito's colours in order,
// then the same colours dashed, a new dash pattern for each round, so no
// two series are drawn alike.
Stroke series_stroke(std::size_t index, double width);

}  // namespace svg

#endif  // GRADECHECK_STUDY_SVG_CHART_H_
