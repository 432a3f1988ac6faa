// Maps data values onto pixels, linearly or by their logarithm.
#ifndef GRADECHECK_STUDY_SVG_SCALE_H_
#define GRADECHECK_STUDY_SVG_SCALE_H_

namespace svg {

class Scale {
 public:
  static Scale linear(double low, double high, double pixel_low, double pixel_high);
  // low and high must be above zero.
  static Scale logarithmic(double low, double high, double pixel_low, double pixel_high);
  double pixel(double value) const;
  double low() const { return low_; }
  double high() const { return high_; }

 private:
  double low_ = 0, high_ = 1, pixel_low_ = 0, pixel_high_ = 1;
  bool log_ = false;
};

}  // namespace svg

#endif  // GRADECHECK_STUDY_SVG_SCALE_H_
