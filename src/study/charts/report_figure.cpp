// The report's own field writer, so a chart's figure and gradecheck's
// report cannot round apart.
#include "study/charts/report_figure.h"

#include "report/format_fixed.h"

std::string report_figure(float value, int decimals) {
  // Wide enough for any finite float with its decimals.
  const std::string field = format_fixed(value, 60, decimals);
  return field.substr(field.find_first_not_of(' '));
}
