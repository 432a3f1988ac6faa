// model_exp and model_log guard glibc's exp and log with the cases in which
// the model gives up; everything else is the library's result.
#include "run/model_math.h"

#include <fenv.h>

#include <cmath>

#include "run/ending.h"

void set_numeric_environment() {
  fesetround(FE_TONEAREST);
  fedisableexcept(FE_ALL_EXCEPT);  // glibc: trap on none of them
  feclearexcept(FE_ALL_EXCEPT);
}

double model_exp(double x) {
  if (std::isnan(x)) fail_math("exp", MathKind::domain);
  const double result = std::exp(x);
  if (std::isinf(result) && !std::isinf(x))
    fail_math("exp", MathKind::overflow);
  return result;
}

double model_log(double x) {
  if (std::isnan(x)) fail_math("log", MathKind::domain);
  if (x == 0) fail_math("log", MathKind::sing);
  // A negative subnormal is let through: its logarithm is a NaN that flows on.
  if (x < 0 && std::fpclassify(x) != FP_SUBNORMAL)
    fail_math("log", MathKind::domain);
  return std::log(x);
}
