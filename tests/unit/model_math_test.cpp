// model_exp and model_log: the arguments that go on and those that end the
// run, one row each.
#include "run/model_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "expect_math_failure.h"
#include "run_ended.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double denormal = std::numeric_limits<double>::denorm_min();

struct MathFailureCase {
  const char* name;
  double (*function)(double);
  double argument;
  const char* function_name;
  MathKind kind;
};

class ModelMathFailure : public testing::TestWithParam<MathFailureCase> {};

TEST_P(ModelMathFailure, EndsTheRunWithItsKind) {
  const MathFailureCase& c = GetParam();
  set_numeric_environment();
  expect_math_failure([&] { c.function(c.argument); }, c.function_name, c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ModelMathFailure,
    testing::Values(
        MathFailureCase{"ExpJustAboveRange", model_exp, 709.79, "exp", MathKind::overflow},
        MathFailureCase{"ExpHuge", model_exp, 1e300, "exp", MathKind::overflow},
        MathFailureCase{"ExpNaN", model_exp, nan, "exp", MathKind::domain},
        MathFailureCase{"LogPlusZero", model_log, 0.0, "log", MathKind::sing},
        MathFailureCase{"LogMinusZero", model_log, -0.0, "log", MathKind::sing},
        MathFailureCase{"LogNegativeNormal", model_log, -1.0, "log", MathKind::domain},
        MathFailureCase{"LogSmallestNegativeNormal", model_log,
                        -std::numeric_limits<double>::min(), "log", MathKind::domain},
        MathFailureCase{"LogMinusInfinity", model_log, -inf, "log", MathKind::domain},
        MathFailureCase{"LogNaN", model_log, nan, "log", MathKind::domain}),
    [](const testing::TestParamInfo<MathFailureCase>& row) { return row.param.name; });

TEST(ModelMath, ResultsThatGoOn) {
  set_numeric_environment();
  EXPECT_EQ(model_exp(0.0), 1.0);
  EXPECT_EQ(model_exp(1.0), std::exp(1.0));
  EXPECT_EQ(model_exp(709.78), std::exp(709.78));  // just inside the range
  EXPECT_EQ(model_exp(inf), inf);
  EXPECT_EQ(model_exp(-inf), 0.0);
  EXPECT_EQ(model_exp(-745.0), std::exp(-745.0));  // a denormal, no failure
  EXPECT_GT(model_exp(-745.0), 0.0);
  EXPECT_EQ(model_exp(-800.0), 0.0);
  EXPECT_EQ(model_log(1.0), 0.0);
  EXPECT_EQ(model_log(2.0), std::log(2.0));
  EXPECT_EQ(model_log(denormal), std::log(denormal));
  EXPECT_EQ(model_log(inf), inf);
  EXPECT_TRUE(std::isnan(model_log(-denormal)));
}

}  // namespace
