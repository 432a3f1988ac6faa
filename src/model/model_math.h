// The only arithmetic of the model that can fail: the exponential and the
// logarithm. A failure is a value, so one process may compute many cases; a
// program that ends on the first failure can also be told of it at the
// moment it happens, with the failing computation still on the stack.
#ifndef GRADECHECK_MODEL_MODEL_MATH_H_
#define GRADECHECK_MODEL_MODEL_MATH_H_

#include <optional>
#include <string_view>

enum class MathFunction { exp, log };

// The failing kinds, with the numbers the diagnostics carry.
enum class MathKind : int { domain = 1, sing = 2, overflow = 3 };

struct MathFailure {
  MathFunction function;
  MathKind kind;
};

std::string_view function_name(MathFunction function);  // "exp", "log"
std::string_view kind_word(MathKind kind);              // "DOMAIN", "SING", "OVERFLOW"

// A value, or the first exponential or logarithm that could not be formed on
// the way to it.
template <typename T>
class Computed {
 public:
  Computed(T value) : value_(value) {}                  // NOLINT: implicit by design
  Computed(MathFailure failure) : failure_(failure) {}  // NOLINT
  bool ok() const { return !failure_; }
  // Only when ok().
  const T& value() const { return value_; }
  // Only when !ok().
  MathFailure failure() const { return *failure_; }

 private:
  T value_{};
  std::optional<MathFailure> failure_;
};

// Called with each failure as it happens, before it is returned; nullptr
// (the default) calls nothing. A handler may end the process; if it
// returns, the failure is returned as usual.
using MathFailureHandler = void (*)(MathFailure);
void set_math_failure_handler(MathFailureHandler handler);

// exp(x). Fails for a NaN (DOMAIN) and for a result beyond the double range
// (OVERFLOW); exp(-inf) is 0 and exp(+inf) is +inf.
Computed<double> model_exp(double x);

// ln(x). Fails for ±0 (SING) and for a NaN, -inf or a negative normal number
// (DOMAIN). A negative subnormal gives a NaN, which is no failure.
Computed<double> model_log(double x);

#endif  // GRADECHECK_MODEL_MODEL_MATH_H_
