// The floating-point environment the model's arithmetic runs in.
#ifndef GRADECHECK_PROCESS_NUMERIC_ENVIRONMENT_H_
#define GRADECHECK_PROCESS_NUMERIC_ENVIRONMENT_H_

// Round to nearest, every floating-point exception masked, so division by
// zero and overflow give infinities and invalid operations NaNs, silently.
void set_numeric_environment();

#endif  // GRADECHECK_PROCESS_NUMERIC_ENVIRONMENT_H_
