// A figure on a chart as gradecheck's report shows it.
#ifndef GRADECHECK_STUDY_CHARTS_REPORT_FIGURE_H_
#define GRADECHECK_STUDY_CHARTS_REPORT_FIGURE_H_

#include <string>

// `decimals` decimals of the exact stored value, rounded half to even
// (report/format_fixed.h), without the field's padding:
// report_figure(55.539764f, 1) is "55.5".
std::string report_figure(float value, int decimals);

#endif  // GRADECHECK_STUDY_CHARTS_REPORT_FIGURE_H_
