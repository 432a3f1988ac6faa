// The fixed-width number field of the report.
#ifndef GRADECHECK_REPORT_FORMAT_FIXED_H_
#define GRADECHECK_REPORT_FORMAT_FIXED_H_

#include <string>

// Exactly `width` characters showing `value` with `decimals` decimals,
// right-justified. The exact stored binary value is rounded half to even.
// A minus sign only for a negative value that does not round to zero; no
// leading zero when the field is just wide enough without it; a number that
// does not fit shows as `width` asterisks. A NaN is " NaN" and an infinity
// " Infinity" or " -Infinity", blank-padded, or asterisks when too wide.
// Requires width >= 1 and decimals >= 0.
std::string format_fixed(float value, int width, int decimals);

// The same field written into the `width` characters at `out`.
void format_fixed_into(float value, int width, int decimals, char* out);

// The same field by the general path alone, std::to_chars's exact fixed
// form, which format_fixed takes whenever the value times 10^decimals does
// not fit 64 bits, and for NaN and the infinities. For holding the two paths
// against each other.
std::string format_fixed_general(float value, int width, int decimals);

#endif  // GRADECHECK_REPORT_FORMAT_FIXED_H_
