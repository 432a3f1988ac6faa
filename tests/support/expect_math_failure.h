// Checking that a computation ends the run through the math failure of the
// exponential or the logarithm, with the stand-in endings of the unit tests.
#ifndef GRADECHECK_TESTS_SUPPORT_EXPECT_MATH_FAILURE_H_
#define GRADECHECK_TESTS_SUPPORT_EXPECT_MATH_FAILURE_H_

#include <gtest/gtest.h>

#include <string_view>

#include "run_ended.h"

template <typename Computation>
void expect_math_failure(Computation computation, std::string_view function_name,
                         MathKind kind) {
  try {
    computation();
    ADD_FAILURE() << "the run went on";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.how, RunEnded::How::math);
    EXPECT_EQ(ended.function_name, function_name);
    EXPECT_EQ(ended.math_kind, kind);
  }
}

#endif  // GRADECHECK_TESTS_SUPPORT_EXPECT_MATH_FAILURE_H_
