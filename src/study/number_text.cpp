// The plain-notation check comes first because gradecheck's conversion
// accepts more than a CSV cell should mean a number: D and Q exponents, a
// sign standing for the exponent letter (6+2 is 600), an exponent letter
// with no digits after it.
#include "study/number_text.h"

#include <charconv>

#include "input/number.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Moves `pos` past a run of digits; false when there was none.
bool skip_digits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && is_digit(text[pos])) ++pos;
  return pos > start;
}

}  // namespace

bool is_plain_notation(std::string_view text) {
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  bool digits = skip_digits(text, pos);
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    digits = skip_digits(text, pos) || digits;
  }
  if (!digits) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    if (!skip_digits(text, pos)) return false;
  }
  return pos == text.size();
}

NumberText parse_number_text(std::string_view text) {
  if (!is_plain_notation(text)) return {NumberTextStatus::not_a_number, 0};
  const NumberResult converted = convert_number(text);
  // Plain notation always passes gradecheck's character check, so the only
  // failure left is a value beyond single precision.
  if (converted.failure != NumberFailure::none) return {NumberTextStatus::out_of_range, 0};
  return {NumberTextStatus::ok, converted.value};
}

char* append_shortest(char* out, float value) {
  return std::to_chars(out, out + shortest_float_chars, value).ptr;
}

std::string shortest_text(float value) {
  char text[shortest_float_chars];
  return std::string(text, append_shortest(text, value));
}

void append_shortest(std::string& out, std::optional<float> value) {
  if (!value) return;
  char text[shortest_float_chars];
  out.append(text, append_shortest(text, *value));
}
