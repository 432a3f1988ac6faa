// model_exp and model_log: the arguments that go on and those that end the
// run, one row each.
#include "model/model_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <ostream>

#include "expect_math_failure.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double denormal = std::numeric_limits<double>::denorm_min();

struct MathFailureCase {
  const char* name;
  Computed<double> (*compute)(double);
  double argument;
  MathFunction function;
  MathKind kind;
};

// Failures name the row rather than dump its bytes.
void PrintTo(const MathFailureCase& row, std::ostream* out) { *out << row.name; }

class ModelMathFailure : public testing::TestWithParam<MathFailureCase> {};

TEST_P(ModelMathFailure, FailsWithItsKind) {
  const MathFailureCase& c = GetParam();
  expect_math_failure(c.compute(c.argument), c.function, c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ModelMathFailure,
    testing::Values(
        MathFailureCase{"ExpJustAboveRange", model_exp, 709.79, MathFunction::exp,
                        MathKind::overflow},
        MathFailureCase{"ExpHuge", model_exp, 1e300, MathFunction::exp, MathKind::overflow},
        MathFailureCase{"ExpNaN", model_exp, nan, MathFunction::exp, MathKind::domain},
        MathFailureCase{"LogPlusZero", model_log, 0.0, MathFunction::log, MathKind::sing},
        MathFailureCase{"LogMinusZero", model_log, -0.0, MathFunction::log, MathKind::sing},
        MathFailureCase{"LogNegativeNormal", model_log, -1.0, MathFunction::log, MathKind::domain},
        MathFailureCase{"LogSmallestNegativeNormal", model_log, -std::numeric_limits<double>::min(),
                        MathFunction::log, MathKind::domain},
        MathFailureCase{"LogMinusInfinity", model_log, -inf, MathFunction::log, MathKind::domain},
        MathFailureCase{"LogNaN", model_log, nan, MathFunction::log, MathKind::domain}),
    [](const testing::TestParamInfo<MathFailureCase>& row) { return row.param.name; });

// Only the edges of the failing rows: everything else is the library's own
// result.
TEST(ModelMath, BoundariesThatGoOn) {
  EXPECT_EQ(value_of(model_exp(709.78)), std::exp(709.78));  // just inside the range
  EXPECT_EQ(value_of(model_exp(inf)), inf);
  EXPECT_EQ(value_of(model_exp(-inf)), 0.0);
  EXPECT_GT(value_of(model_exp(-745.0)), 0.0);  // a denormal, no failure
  EXPECT_EQ(value_of(model_exp(-800.0)), 0.0);
  EXPECT_EQ(value_of(model_log(denormal)), std::log(denormal));
  EXPECT_EQ(value_of(model_log(inf)), inf);
  EXPECT_TRUE(std::isnan(value_of(model_log(-denormal))));
}

// A program that ends on the first failure is told of it as it happens.
TEST(ModelMath, HandlerSeesEachFailureAsItHappens) {
  static std::vector<MathFailure> seen;
  seen.clear();
  set_math_failure_handler([](MathFailure failure) { seen.push_back(failure); });
  const Computed<double> failed = model_log(0.0);
  const Computed<double> fine = model_exp(1.0);
  set_math_failure_handler(nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].function, MathFunction::log);
  EXPECT_EQ(seen[0].kind, MathKind::sing);
  EXPECT_FALSE(failed.ok());
  EXPECT_TRUE(fine.ok());
}

}  // namespace
