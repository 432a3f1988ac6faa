// A chart's plot area in a document: a scale from data to pixels on each
// axis, axes with their ticks, a light grid, series drawn as polylines that
// break at gaps, reference lines with labels, and a legend.
#ifndef GRADECHECK_STUDY_SVG_CHART_H_
#define GRADECHECK_STUDY_SVG_CHART_H_

#include <cstddef>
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

#endif  // GRADECHECK_STUDY_SVG_CHART_H_
