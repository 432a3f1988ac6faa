// model_exp and model_log guard glibc's exp and log with the cases in which
// the model gives up; everything else is the library's result.
#include "model/model_math.h"

#include <cmath>

namespace {

MathFailureHandler failure_handler = nullptr;

MathFailure failed(MathFunction function, MathKind kind) {
  const MathFailure failure{function, kind};
  if (failure_handler != nullptr) failure_handler(failure);
  return failure;
}

}  // namespace

std::string_view function_name(MathFunction function) {
  return function == MathFunction::exp ? "exp" : "log";
}

std::string_view kind_word(MathKind kind) {
  switch (kind) {
    case MathKind::domain:
      return "DOMAIN";
    case MathKind::sing:
      return "SING";
    case MathKind::overflow:
      return "OVERFLOW";
  }
  return "UNKNOWN";
}

void set_math_failure_handler(MathFailureHandler handler) { failure_handler = handler; }

Computed<double> model_exp(double x) {
  if (std::isnan(x)) return failed(MathFunction::exp, MathKind::domain);
  const double result = std::exp(x);
  if (std::isinf(result) && !std::isinf(x)) return failed(MathFunction::exp, MathKind::overflow);
  return result;
}

Computed<double> model_log(double x) {
  if (std::isnan(x)) return failed(MathFunction::log, MathKind::domain);
  if (x == 0) return failed(MathFunction::log, MathKind::sing);
  // A negative subnormal is let through: its logarithm is a NaN that flows on.
  if (x < 0 && std::fpclassify(x) != FP_SUBNORMAL)
    return failed(MathFunction::log, MathKind::domain);
  return std::log(x);
}
