// A number of the study's own as text (a profile's station or elevation, a
// bound of the charted grades): read as design software writes it, a plain
// decimal such as "1235", "-4.5", "64.980" or "1.2e3", into double; written
// back as the shortest decimal that reads back to the same double. The
// model never receives these values as they are, only grades and lengths
// formed from them, so they are not rounded to float.
#ifndef GRADECHECK_STUDY_DECIMAL_TEXT_H_
#define GRADECHECK_STUDY_DECIMAL_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

// The double nearest to `text`, which must be in plain notation
// (is_plain_notation: "80", "-2", "4.5", ".5", "5.", "6e2"); nothing for any
// other text and for a value beyond the double range.
std::optional<double> parse_decimal(std::string_view text);

// "1235", "0.30000000000000004", "1.5e+300": std::to_chars without a format.
std::string decimal_text(double value);

#endif  // GRADECHECK_STUDY_DECIMAL_TEXT_H_
