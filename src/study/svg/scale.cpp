// A scale maps the data range onto the pixel range, by value or by its
// logarithm; the plot asks it for every point it draws.
#include "study/svg/scale.h"

#include <cmath>

namespace svg {

Scale Scale::linear(double low, double high, double pixel_low, double pixel_high) {
  Scale s;
  s.low_ = low;
  s.high_ = high;
  s.pixel_low_ = pixel_low;
  s.pixel_high_ = pixel_high;
  return s;
}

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

}  // namespace svg
