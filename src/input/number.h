// Checking and converting one free-form number as people write it in the
// input file: "80", "6.0D2", ".4E1", "6+2" (a sign written for the
// exponent). Pure: the caller decides how a failure ends the run. A number
// arrives a piece at a time and keeps only what its value needs, so millions
// of zeros in it cost no memory.
#ifndef GRADECHECK_INPUT_NUMBER_H_
#define GRADECHECK_INPUT_NUMBER_H_

#include <cstddef>
#include <cstdint>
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

// One number token, taken in order. The character check is made as the
// characters arrive; the first breach settles the outcome (syntax failure)
// whatever follows.
class NumberScanner {
 public:
  // Takes one character of the token. False when it breaches the check.
  bool take(char c);
  // Takes the bytes of `bytes` up to the first that ends the token (see
  // ends_number), a line feed or a carriage return, or the first that
  // breaches the check; returns how many were taken. Runs of digits that
  // only count (leading zeros, dropped digits, zeros of the exponent) are
  // taken in bulk.
  std::size_t take_run(std::string_view bytes);
  bool breached() const { return breached_; }
  // The token's value, or its failure: syntax before conversion.
  NumberResult finish() const;

 private:
  enum class Form { start, mantissa, exponent_letter, exponent_sign, exponent_digits, left_over };
  bool check(char c);
  void step_form(char c);
  void mantissa_digit(char c);
  void exponent_digit(char c);
  std::size_t counted_digits(const char* bytes, std::size_t size);

  // The character check.
  bool breached_ = false;
  bool sign_seen_ = false;
  bool digit_since_sign_ = false;  // with no sign yet: any digit so far
  bool period_seen_ = false;
  bool exponent_seen_ = false;
  // The accepted form: sign, mantissa, exponent.
  Form form_ = Form::start;
  bool negative_ = false;
  bool mantissa_period_ = false;
  bool mantissa_has_digit_ = false;
  bool exponent_negative_ = false;
  char digits_[max_significant_digits] = {};  // significant, no leading zero
  int digit_count_ = 0;
  std::int64_t power_ = 0;     // scales the digits, as an integer, to the mantissa
  std::int64_t exponent_ = 0;  // as written, saturated
};

// Checks `token` character by character, then converts it: the value is
// formed in double precision and rounded once to the nearest float.
NumberResult convert_number(std::string_view token);

// The double nearest to the integer `digits` (1 to max_significant_digits
// decimal digits, the first not zero) times ten to `power`. Exact in double
// arithmetic where that is exact (at most 15 digits once trailing zeros are
// moved into the power, and a power of at most 22), by strtod otherwise.
double decimal_value(std::string_view digits, std::int64_t power);
// The same, always by strtod: the general path the exact one must agree with.
double decimal_value_by_strtod(std::string_view digits, std::int64_t power);

#endif  // GRADECHECK_INPUT_NUMBER_H_
