// A free-form number is first checked character by character (what may
// stand where), then converted by the accepted form: sign, mantissa,
// exponent. The two steps fail differently: "1E2E3" is malformed, "1E2.5"
// is well formed but no number.
#include "input/number.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

bool is_exponent_letter(char c) {
  switch (c) {
    case 'E': case 'e': case 'D': case 'd': case 'Q': case 'q':
      return true;
    default:
      return false;
  }
}

bool passes_character_check(std::string_view token) {
  bool sign_seen = false;
  bool digit_since_last_sign = false;  // with no sign yet: any digit so far
  bool period_seen = false;
  bool exponent_seen = false;
  for (const char c : token) {
    if (is_digit(c)) {
      digit_since_last_sign = true;
    } else if (is_sign(c)) {
      if (sign_seen && !digit_since_last_sign) return false;
      sign_seen = true;
      digit_since_last_sign = false;
    } else if (c == '.') {
      if (period_seen) return false;
      period_seen = true;
    } else if (is_exponent_letter(c)) {
      if (exponent_seen || !digit_since_last_sign) return false;
      exponent_seen = true;
    } else {
      return false;
    }
  }
  return digit_since_last_sign;
}

// Past this an exponent changes nothing: every value is zero or too large.
constexpr std::int64_t exponent_limit = 1'000'000;

std::int64_t clamp_exponent(std::int64_t exponent) {
  if (exponent > exponent_limit) return exponent_limit;
  if (exponent < -exponent_limit) return -exponent_limit;
  return exponent;
}

// Reads the digits at `pos`, saturating at exponent_limit. False when there
// are none.
bool read_exponent_digits(std::string_view token, std::size_t& pos,
                          std::int64_t& exponent) {
  const std::size_t start = pos;
  exponent = 0;
  for (; pos < token.size() && is_digit(token[pos]); ++pos)
    exponent = clamp_exponent(exponent * 10 + (token[pos] - '0'));
  return pos > start;
}

NumberResult conversion_failure() { return {NumberFailure::conversion, 0}; }

}  // namespace

bool ends_number(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '/' || c == ')' || c == '*';
}

NumberResult convert_number(std::string_view token) {
  if (!passes_character_check(token)) return {NumberFailure::syntax, 0};

  std::size_t pos = 0;
  const bool negative = token[pos] == '-';
  if (is_sign(token[pos])) ++pos;

  // The significant digits, without leading zeros, and the power of ten
  // that scales them as an integer to the written value.
  std::string digits;
  std::int64_t power = 0;
  bool period_seen = false;
  bool mantissa_has_digit = false;
  for (; pos < token.size(); ++pos) {
    const char c = token[pos];
    if (c == '.' && !period_seen) {
      period_seen = true;
      continue;
    }
    if (!is_digit(c)) break;
    mantissa_has_digit = true;
    const bool leading_zero = digits.empty() && c == '0';
    const bool kept = !leading_zero && digits.size() < max_significant_digits;
    if (kept) digits += c;
    // Each digit after the period scales down, unless it was dropped; each
    // dropped digit before the period scales up.
    if (period_seen && (kept || leading_zero)) --power;
    if (!period_seen && !kept && !leading_zero) ++power;
  }
  if (!mantissa_has_digit) return conversion_failure();

  std::int64_t exponent = 0;
  if (pos < token.size() && is_exponent_letter(token[pos])) {
    ++pos;
    const bool exponent_negative = pos < token.size() && token[pos] == '-';
    if (pos < token.size() && is_sign(token[pos])) {
      ++pos;
      if (!read_exponent_digits(token, pos, exponent)) return conversion_failure();
    } else {
      read_exponent_digits(token, pos, exponent);  // none: exponent zero
    }
    if (exponent_negative) exponent = -exponent;
  } else if (pos < token.size() && is_sign(token[pos])) {
    // A sign straight after the mantissa stands for the exponent letter.
    const bool exponent_negative = token[pos] == '-';
    ++pos;
    if (!read_exponent_digits(token, pos, exponent)) return conversion_failure();
    if (exponent_negative) exponent = -exponent;
  }
  if (pos != token.size()) return conversion_failure();

  double magnitude = 0;
  if (!digits.empty()) {
    // strtod rounds correctly; written without a period, the text does not
    // depend on the locale's decimal point.
    const std::string scaled =
        digits + "e" + std::to_string(clamp_exponent(power + exponent));
    magnitude = std::strtod(scaled.c_str(), nullptr);
    if (std::isinf(magnitude)) return conversion_failure();
  }
  const double value = negative ? -magnitude : magnitude;
  const float stored = static_cast<float>(value);
  if (std::isinf(stored)) return conversion_failure();
  return {NumberFailure::none, stored};
}
