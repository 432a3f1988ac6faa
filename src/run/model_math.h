// The numeric environment of the model and the only arithmetic that can end
// a run: the exponential and the logarithm.
#ifndef GRADECHECK_RUN_MODEL_MATH_H_
#define GRADECHECK_RUN_MODEL_MATH_H_

// Round to nearest, every floating-point exception masked, so division by
// zero and overflow give infinities and invalid operations NaNs, silently.
void set_numeric_environment();

// exp(x). Ends the run through fail_math for a NaN (DOMAIN) and for a result
// beyond the double range (OVERFLOW); exp(-inf) is 0 and exp(+inf) is +inf.
double model_exp(double x);

// ln(x). Ends the run through fail_math for ±0 (SING) and for a NaN, -inf or
// a negative normal number (DOMAIN). A negative subnormal gives a NaN and
// the run goes on.
double model_log(double x);

#endif  // GRADECHECK_RUN_MODEL_MATH_H_
