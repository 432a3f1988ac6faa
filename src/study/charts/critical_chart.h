// The critical-length chart: the critical length against the grade, one
// line per entry speed, the way design guides draw it. Grades where the
// model gives no critical length leave a gap in their line.
#ifndef GRADECHECK_STUDY_CRITICAL_CHART_H_
#define GRADECHECK_STUDY_CRITICAL_CHART_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/kinds.h"

// The grades FROM:TO:STEP ("0.5:9:0.1"), each the float that its decimal
// text converts to (so 0.8 is the grade a CSV cell "0.8" gives), from FROM
// up to TO (included when a whole number of steps away, to within a
// millionth of a step). Throws StudyError for text that is not three plain
// numbers, a STEP not above zero, TO below FROM, or more than 100000 grades.
std::vector<float> grade_range(std::string_view text);

// The most points a chart is drawn with, entry speeds times grades: each
// is a case of the model and some 30 bytes of the SVG.
inline constexpr std::size_t max_critical_points = 1000000;

struct CriticalSeries {
  float entry_speed = 0;
  // One per grade: the model's critical length in m, or nothing where the
  // case has none (no solution, too near the crawl speed, a math failure).
  std::vector<std::optional<float>> lengths;
};

// The model's critical length for each entry speed at each grade.
std::vector<CriticalSeries> critical_series(HighwayKind kind,
                                            const std::vector<float>& entry_speeds,
                                            const std::vector<float>& grades);

// The whole SVG document. With `log_lengths` the length axis is
// logarithmic, and lengths not above zero leave gaps too. Each drawn piece
// of a line carries its points as "grade,length" pairs, both as the
// shortest decimal of the float, in its data-values attribute.
std::string critical_chart_svg(HighwayKind kind, const std::vector<float>& grades,
                               const std::vector<CriticalSeries>& series, bool log_lengths);

#endif  // GRADECHECK_STUDY_CRITICAL_CHART_H_
