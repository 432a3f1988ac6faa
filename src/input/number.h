// Checking and converting one free-form number as people write it in the
// input file: "80", "6.0D2", ".4E1", "6+2" (a sign written for the
// exponent). Pure: the caller decides how a failure ends the run.
#ifndef GRADECHECK_INPUT_NUMBER_H_
#define GRADECHECK_INPUT_NUMBER_H_

#include <string_view>

enum class NumberFailure {
  none,
  syntax,      // a character or an order of characters a number cannot have
  conversion,  // well formed, but not a number of single precision
};

struct NumberResult {
  NumberFailure failure = NumberFailure::none;
  float value = 0;  // meaningful only without a failure
};

// At most this many significant digits of a mantissa count; later ones are
// dropped, not rounded.
inline constexpr int max_significant_digits = 27;

// Whether `c` ends the token of a number: the caller cuts the token here.
bool ends_number(char c);

// Checks `token` character by character, then converts it: the value is
// formed in double precision and rounded once to the nearest float.
NumberResult convert_number(std::string_view token);

#endif  // GRADECHECK_INPUT_NUMBER_H_
