// Numbers as CSV files and charts write them: read in plain decimal or
// exponent notation and converted exactly as gradecheck converts a number
// of its input file; written as the shortest decimal that reads back to the
// same float.
#ifndef GRADECHECK_STUDY_NUMBER_TEXT_H_
#define GRADECHECK_STUDY_NUMBER_TEXT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class NumberTextStatus {
  ok,
  not_a_number,  // not plain notation: "four", "", " 80", "6D2", "6+2", "0x10", "inf"
  out_of_range,  // plain notation, but beyond single precision: "1e39"
};

struct NumberText {
  NumberTextStatus status = NumberTextStatus::not_a_number;
  float value = 0;  // meaningful only when ok
};

// Plain notation is an optional sign, digits with at most one period and at
// least one digit ("80", "-2", "4.5", ".5", "5."), then optionally e or E,
// an optional sign and at least one digit ("6e2", "1.5E-3"). Nothing else,
// not even a blank, may stand in `text`. A plain number is converted by
// gradecheck's own conversion (input/number.h): formed in double precision,
// rounded once to the nearest float; a value too small for a normal float
// becomes a subnormal or a signed zero, a value too large is out of range.
NumberText parse_number_text(std::string_view text);

// Whether `text` is in plain notation, as above.
bool is_plain_notation(std::string_view text);

// Room for any float written by append_shortest ("-1.1754944e-38").
inline constexpr std::size_t shortest_float_chars = 24;

// Writes `value` as std::to_chars writes a float without a format: the
// shortest decimal that reads back to the same float ("55.539764", "1e+20",
// "-0", "inf", "-inf", "nan"). Returns the end of what it wrote; `out` needs
// shortest_float_chars bytes.
char* append_shortest(char* out, float value);

// The same as a string.
std::string shortest_text(float value);

// Appends the same to `out`; nothing for no value (an empty CSV field, for a
// value the model did not reach).
void append_shortest(std::string& out, std::optional<float> value);

#endif  // GRADECHECK_STUDY_NUMBER_TEXT_H_
