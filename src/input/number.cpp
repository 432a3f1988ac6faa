// A free-form number is checked character by character (what may stand
// where) while its accepted form is followed: sign, mantissa, exponent. The
// two fail differently: "1E2E3" is malformed, "1E2.5" is well formed but no
// number. Only the significant digits and two counts are kept.
#include "input/number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "input/byte_runs.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

bool is_exponent_letter(char c) {
  switch (c) {
    case 'E':
    case 'e':
    case 'D':
    case 'd':
    case 'Q':
    case 'q':
      return true;
    default:
      return false;
  }
}

// A written exponent saturates here, far beyond the power of ten any
// mantissa a file can hold adds to it.
constexpr std::int64_t exponent_saturation = 100'000'000'000'000'000;
// Past this a power of ten changes nothing: every value is zero or too
// large. Only the sum of the mantissa's power and the exponent is clamped.
constexpr std::int64_t power_limit = 1'000'000;

std::int64_t clamp_power(std::int64_t power) {
  if (power > power_limit) return power_limit;
  if (power < -power_limit) return -power_limit;
  return power;
}

// The powers of ten a double holds exactly.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int max_exact_power = 22;
constexpr std::size_t max_exact_digits = 15;  // below 2**53

}  // namespace

bool ends_number(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '/' || c == ')' || c == '*';
}

double decimal_value_by_strtod(std::string_view digits, std::int64_t power) {
  // strtod rounds correctly; written without a period, the text does not
  // depend on the locale's decimal point.
  char text[max_significant_digits + 16];
  std::snprintf(text, sizeof text, "%.*se%lld", static_cast<int>(digits.size()), digits.data(),
                static_cast<long long>(clamp_power(power)));
  return std::strtod(text, nullptr);
}

double decimal_value(std::string_view digits, std::int64_t power) {
  power = clamp_power(power);
  // Trailing zeros move into the power: 600 is 6 times 10**2.
  std::string_view kept = digits;
  std::int64_t scale = power;
  while (kept.size() > 1 && kept.back() == '0') {
    kept.remove_suffix(1);
    ++scale;
  }
  if (kept.size() > max_exact_digits || scale > max_exact_power || scale < -max_exact_power)
    return decimal_value_by_strtod(digits, power);
  // The integer and the power of ten are both exact doubles, so the one
  // multiplication or division rounds once, as strtod does.
  std::uint64_t integer = 0;
  for (const char c : kept) integer = integer * 10 + static_cast<std::uint64_t>(c - '0');
  const double value = static_cast<double>(integer);
  return scale >= 0 ? value * exact_powers_of_ten[scale] : value / exact_powers_of_ten[-scale];
}

bool NumberScanner::check(char c) {
  if (is_digit(c)) {
    digit_since_sign_ = true;
  } else if (is_sign(c)) {
    if (sign_seen_ && !digit_since_sign_) return false;
    sign_seen_ = true;
    digit_since_sign_ = false;
  } else if (c == '.') {
    if (period_seen_) return false;
    period_seen_ = true;
  } else if (is_exponent_letter(c)) {
    if (exponent_seen_ || !digit_since_sign_) return false;
    exponent_seen_ = true;
  } else {
    return false;
  }
  return true;
}

void NumberScanner::mantissa_digit(char c) {
  mantissa_has_digit_ = true;
  const bool leading_zero = digit_count_ == 0 && c == '0';
  const bool kept = !leading_zero && digit_count_ < max_significant_digits;
  if (kept) digits_[digit_count_++] = c;
  // Each digit after the period scales down, unless it was dropped; each
  // dropped digit before the period scales up.
  if (mantissa_period_ && (kept || leading_zero)) --power_;
  if (!mantissa_period_ && !kept && !leading_zero) ++power_;
}

void NumberScanner::exponent_digit(char c) {
  exponent_ = exponent_ * 10 + (c - '0');
  if (exponent_ > exponent_saturation) exponent_ = exponent_saturation;
}

void NumberScanner::step_form(char c) {
  switch (form_) {
    case Form::start:
      form_ = Form::mantissa;
      if (is_sign(c)) {
        negative_ = c == '-';
        return;
      }
      [[fallthrough]];
    case Form::mantissa:
      if (is_digit(c)) {
        mantissa_digit(c);
      } else if (c == '.' && !mantissa_period_) {
        mantissa_period_ = true;
      } else if (!mantissa_has_digit_) {
        form_ = Form::left_over;
      } else if (is_exponent_letter(c)) {
        form_ = Form::exponent_letter;
      } else if (is_sign(c)) {
        // A sign straight after the mantissa stands for the exponent letter.
        exponent_negative_ = c == '-';
        form_ = Form::exponent_sign;
      } else {
        form_ = Form::left_over;
      }
      return;
    case Form::exponent_letter:
      if (is_sign(c)) {
        exponent_negative_ = c == '-';
        form_ = Form::exponent_sign;
        return;
      }
      [[fallthrough]];
    case Form::exponent_sign:
    case Form::exponent_digits:
      if (is_digit(c)) {
        form_ = Form::exponent_digits;
        exponent_digit(c);
      } else {
        form_ = Form::left_over;
      }
      return;
    case Form::left_over:
      return;
  }
}

bool NumberScanner::take(char c) {
  if (breached_) return false;
  if (!check(c)) {
    breached_ = true;
    return false;
  }
  step_form(c);
  return true;
}

// How many of the digits from `bytes` on change nothing but counts, taken
// at once: zeros before the first significant digit or at the start of the
// exponent, digits past the last significant one or past the exponent's
// saturation, and digits of a form already left over.
std::size_t NumberScanner::counted_digits(const char* bytes, std::size_t size) {
  std::size_t count = 0;
  switch (form_) {
    case Form::mantissa:
      if (digit_count_ == 0) {
        count = byte_runs::zero_run(bytes, size);
        if (mantissa_period_) power_ -= static_cast<std::int64_t>(count);
      } else if (digit_count_ == max_significant_digits) {
        count = byte_runs::digit_run(bytes, size);
        if (!mantissa_period_) power_ += static_cast<std::int64_t>(count);
      }
      if (count > 0) mantissa_has_digit_ = true;
      break;
    case Form::exponent_digits:
      if (exponent_ == 0)
        count = byte_runs::zero_run(bytes, size);
      else if (exponent_ == exponent_saturation)
        count = byte_runs::digit_run(bytes, size);
      break;
    case Form::left_over:
      count = byte_runs::digit_run(bytes, size);
      break;
    default:
      break;
  }
  if (count > 0) digit_since_sign_ = true;
  return count;
}

std::size_t NumberScanner::take_run(std::string_view bytes) {
  std::size_t taken = 0;
  while (taken < bytes.size()) {
    const char c = bytes[taken];
    if (ends_number(c) || c == '\n' || c == '\r') break;
    if (is_digit(c) && !breached_) {
      const std::size_t counted = counted_digits(bytes.data() + taken, bytes.size() - taken);
      if (counted > 0) {
        taken += counted;
        continue;
      }
    }
    if (!take(c)) break;
    ++taken;
  }
  return taken;
}

NumberResult NumberScanner::finish() const {
  if (breached_ || !digit_since_sign_) return {NumberFailure::syntax, 0};
  const NumberResult conversion_failure{NumberFailure::conversion, 0};
  switch (form_) {
    case Form::start:
    case Form::exponent_sign:  // a sign for the exponent needs its digits
    case Form::left_over:
      return conversion_failure;
    case Form::mantissa:
      if (!mantissa_has_digit_) return conversion_failure;
      break;
    case Form::exponent_letter:  // alone it is the exponent zero
    case Form::exponent_digits:
      break;
  }
  double magnitude = 0;
  if (digit_count_ > 0) {
    const std::int64_t exponent = exponent_negative_ ? -exponent_ : exponent_;
    magnitude = decimal_value(std::string_view(digits_, static_cast<std::size_t>(digit_count_)),
                              power_ + exponent);
    if (std::isinf(magnitude)) return conversion_failure;
  }
  const double value = negative_ ? -magnitude : magnitude;
  const float stored = static_cast<float>(value);
  if (std::isinf(stored)) return conversion_failure;
  return {NumberFailure::none, stored};
}

NumberResult convert_number(std::string_view token) {
  NumberScanner scanner;
  for (const char c : token)
    if (!scanner.take(c)) break;
  return scanner.finish();
}
