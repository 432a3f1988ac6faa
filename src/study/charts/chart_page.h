// The page both charts share: its size, the plot area, the title lines.
#ifndef GRADECHECK_STUDY_CHART_PAGE_H_
#define GRADECHECK_STUDY_CHART_PAGE_H_

#include <string>
#include <vector>

#include "study/svg/chart.h"
#include "study/svg/document.h"

namespace chart_page {

inline constexpr double width = 960;
inline constexpr double height = 640;
inline constexpr double plot_left = 100;
inline constexpr double plot_width = 820;

// A page with the title in bold (shortened to the page's width), below it
// the subtitle lines (wrapped to it) and then the legend's rows; returns the plot area's
// top, which leaves room for all of them.
double begin(svg::Document& document, const std::string& title,
             const std::vector<std::string>& subtitle,
             const std::vector<svg::LegendEntry>& legend = {});

// The plot area's height for a given top: down to the room the x axis's
// ticks and label need.
inline double plot_height(double top) { return height - 90 - top; }

}  // namespace chart_page

#endif  // GRADECHECK_STUDY_CHART_PAGE_H_
