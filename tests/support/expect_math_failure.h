// Checking what the model's computations give: a value, or the exponential
// or logarithm that failed on the way.
#ifndef GRADECHECK_TESTS_SUPPORT_EXPECT_MATH_FAILURE_H_
#define GRADECHECK_TESTS_SUPPORT_EXPECT_MATH_FAILURE_H_

#include <gtest/gtest.h>

#include "model/model_math.h"

template <typename T>
void expect_math_failure(const Computed<T>& computed, MathFunction function, MathKind kind) {
  ASSERT_FALSE(computed.ok()) << "the computation gave a value";
  EXPECT_EQ(computed.failure().function, function);
  EXPECT_EQ(computed.failure().kind, kind);
}

// The value of a computation that must not fail.
template <typename T>
T value_of(const Computed<T>& computed) {
  EXPECT_TRUE(computed.ok()) << "failed in "
                             << (computed.ok() ? "" : function_name(computed.failure().function));
  return computed.ok() ? computed.value() : T{};
}

#endif  // GRADECHECK_TESTS_SUPPORT_EXPECT_MATH_FAILURE_H_
