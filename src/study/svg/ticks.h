// The ticks of a chart axis: round numbers (1, 2 or 5 times a power of
// ten) that span the data.
#ifndef GRADECHECK_STUDY_SVG_TICKS_H_
#define GRADECHECK_STUDY_SVG_TICKS_H_

#include <vector>

namespace svg {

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

}  // namespace svg

#endif  // GRADECHECK_STUDY_SVG_TICKS_H_
