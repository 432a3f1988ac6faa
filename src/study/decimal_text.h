// A station or an elevation as design software writes it: a plain decimal
// such as "1235", "-4.5", "64.980" or "1.2e3", read into double.
#ifndef GRADECHECK_STUDY_DECIMAL_TEXT_H_
#define GRADECHECK_STUDY_DECIMAL_TEXT_H_

#include <optional>
#include <string_view>

// The double nearest to `text`: an optional sign, digits with at most one
// decimal point, and an optional exponent; nothing before or after. Nothing
// for any other text, for "inf" and "nan", and for a value beyond the double
// range.
std::optional<double> parse_decimal(std::string_view text);

#endif  // GRADECHECK_STUDY_DECIMAL_TEXT_H_
