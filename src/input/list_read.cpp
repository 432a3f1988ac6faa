// The value rules of a read, over the byte stream of the input file. The
// type read takes one text value, the number read three numbers; both find
// their values the same way.
#include "input/list_read.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "input/byte_runs.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_quote(char c) { return c == '\'' || c == '"'; }
bool is_truth_letter(char c) { return c == 'T' || c == 't' || c == 'F' || c == 'f'; }

// Counts beyond any read's variables all mean the same, so they saturate.
constexpr std::uint64_t most_repeats = std::numeric_limits<std::uint32_t>::max();

}  // namespace

ListRead::ListRead(LineSource& source) : source_(source) {
  if (!source_.next_line()) fail(ErrorNumber::end_of_file);
}

// Line ends count as blanks: empty and blank lines are passed over.
void ListRead::skip_to_value() {
  for (;;) {
    source_.skip_blanks();
    if (!source_.at_line_end()) return;
    if (!source_.next_line(LinesPassed::blank)) fail(ErrorNumber::end_of_file);
  }
}

// Moves to the start of the next value of the read: true when one starts
// there, false for a null value or a slash.
bool ListRead::find_value() {
  for (;;) {
    skip_to_value();
    const char first = source_.peek();
    if (first == ',') {
      const bool null = !seen_anything_ || after_comma_;
      source_.advance();
      seen_anything_ = true;
      after_comma_ = true;
      if (null) return false;
      continue;  // a separator
    }
    seen_anything_ = true;
    after_comma_ = false;
    if (first == '/') {
      ended_by_slash_ = true;
      return false;
    }
    return true;
  }
}

// Takes the digits at the position, however many, handing them to the value
// they begin. True when an asterisk follows them (it is taken too): they
// were a repeat count, set in `count`.
bool ListRead::take_repeat_prefix(NumberScanner* number, TextValue* text, std::uint64_t& count) {
  count = 0;
  for (;;) {
    const std::string_view bytes = source_.buffered();
    const std::size_t digits = byte_runs::digit_run(bytes.data(), bytes.size());
    const std::string_view run = bytes.substr(0, digits);
    if (number != nullptr) number->take_run(run);  // digits never breach
    if (text != nullptr) {
      // Only the first characters are kept, however the digits arrive; the
      // rest of each piece is counted.
      std::size_t kept = 0;
      for (; kept < digits && text->length < TextValue::kept_length; ++kept) text->add(run[kept]);
      text->length += digits - kept;
    }
    std::size_t i = count == 0 ? byte_runs::zero_run(run.data(), digits) : 0;
    for (; i < digits && count < most_repeats; ++i)
      count = std::min(most_repeats, count * 10 + static_cast<std::uint64_t>(run[i] - '0'));
    source_.advance(digits);
    if (digits < bytes.size() || bytes.empty()) break;
  }
  if (source_.at_line_end() || source_.peek() != '*') return false;
  source_.advance();
  return true;
}

// After the asterisk of a repeat prefix: true when a value follows for the
// repeat to serve, false for nulls or a slash.
bool ListRead::start_repeat(std::uint64_t count) {
  // A count of zero serves the current variable only, like a count of one.
  repeats_left_ = count == 0 ? 0 : count - 1;
  if (source_.at_line_end() || is_blank(source_.peek()) || source_.peek() == ',') {
    if (!source_.at_line_end() && source_.peek() == ',') {
      source_.advance();
      after_comma_ = true;
    }
    repeating_null_ = true;
    return false;
  }
  if (source_.peek() == '/') {
    ended_by_slash_ = true;
    return false;
  }
  repeating_null_ = false;
  return true;
}

TextValue ListRead::read_quoted() {
  const char delimiter = source_.peek();
  source_.advance();
  TextValue value;
  for (;;) {
    // The value runs on over line ends, which add nothing to it.
    if (source_.at_line_end()) {
      if (!source_.next_line(LinesPassed::empty)) fail(ErrorNumber::end_of_file);
      continue;
    }
    const char c = source_.peek();
    source_.advance();
    if (c == delimiter) {
      // Doubled it stands for itself; alone, or last on its line, it closes.
      if (source_.at_line_end() || source_.peek() != delimiter) return value;
      source_.advance();
    }
    if (value.length == max_text_length) fail(ErrorNumber::syntax_error);
    value.add(c);
  }
}

// Goes on with an unquoted text value from the position; `value` may hold
// its first characters already.
void ListRead::read_unquoted_text(TextValue& value) {
  while (value.length <= max_text_length && !source_.at_line_end()) {
    const char c = source_.peek();
    if (c == '\0' || is_blank(c) || c == ',' || c == '/') break;
    value.add(c);
    source_.advance();
  }
  if (value.length > max_text_length) fail(ErrorNumber::syntax_error);
}

void ListRead::read_text(std::array<char, TextValue::kept_length>& field) {
  if (ended_by_slash_) return;
  TextValue value;
  if (repeats_left_ > 0) {
    --repeats_left_;
    if (repeating_null_) return;
    value = repeated_text_;
  } else {
    if (!find_value()) return;
    std::uint64_t count = 0;
    if (is_digit(source_.peek()) && take_repeat_prefix(nullptr, &value, count)) {
      if (!start_repeat(count)) return;
      // A repeated text value must be quoted.
      if (!is_quote(source_.peek())) fail(ErrorNumber::syntax_error);
      value = read_quoted();
      repeated_text_ = value;
    } else if (value.length == 0 && is_quote(source_.peek())) {
      value = read_quoted();
    } else {
      read_unquoted_text(value);
    }
  }
  field.fill(' ');
  std::copy_n(value.first.begin(), std::min(value.length, field.size()), field.begin());
}

float ListRead::convert(const NumberScanner& number) const {
  const NumberResult result = number.finish();
  switch (result.failure) {
    case NumberFailure::none:
      break;
    case NumberFailure::syntax:
      fail(ErrorNumber::syntax_error);
    case NumberFailure::conversion:
      fail(ErrorNumber::conversion_error);
  }
  return result.value;
}

// Goes on with a number token from the position, up to its end; `number`
// holds what came before.
float ListRead::read_number_after_digits(NumberScanner& number) {
  while (!source_.at_line_end() && !ends_number(source_.peek())) {
    const std::size_t taken = number.take_run(source_.buffered());
    source_.advance(taken);
    // Nothing taken: a carriage return that ends no line, no character of
    // a number.
    if (number.breached() || taken == 0) fail(ErrorNumber::syntax_error);
  }
  return convert(number);
}

// Only the first letter counts: "four" is false, "ten" and ".TRUE." true.
float ListRead::read_truth_value(char letter) {
  while (!source_.at_line_end()) {
    const char c = source_.peek();
    if (is_blank(c) || c == ',' || c == '/' || c == ')') break;
    source_.advance();
  }
  return letter == 'T' || letter == 't' ? -1.0F : 0.0F;
}

// "(a, b)": a is stored, b is read and dropped. Both parts must be on the
// line of the opening parenthesis, both are checked and converted like any
// number, b must start with a digit after an optional sign, and the closing
// parenthesis must be followed by a separator or the line end.
float ListRead::read_pair() {
  source_.advance();
  skip_blanks_on_line();
  NumberScanner first_number;
  const float first = read_number_after_digits(first_number);
  skip_blanks_on_line();
  if (source_.at_line_end() || source_.peek() != ',') fail(ErrorNumber::syntax_error);
  source_.advance();
  skip_blanks_on_line();
  NumberScanner second_number;
  if (!source_.at_line_end() && (source_.peek() == '+' || source_.peek() == '-')) {
    second_number.take(source_.peek());
    source_.advance();
  }
  if (source_.at_line_end() || !is_digit(source_.peek())) fail(ErrorNumber::syntax_error);
  read_number_after_digits(second_number);
  skip_blanks_on_line();
  if (source_.at_line_end() || source_.peek() != ')') fail(ErrorNumber::syntax_error);
  source_.advance();
  if (!source_.at_line_end() && !is_blank(source_.peek()) && source_.peek() != ',' &&
      source_.peek() != '/')
    fail(ErrorNumber::syntax_error);
  return first;
}

// A value for a number that does not begin with a digit.
float ListRead::read_number_value() {
  const char first = source_.peek();
  if (is_quote(first)) {
    // The whole quoted value is read first: its own faults come before.
    read_quoted();
    fail(ErrorNumber::conversion_error);
  }
  if (is_truth_letter(first)) return read_truth_value(first);
  if (first == '(') return read_pair();
  if (first == ')') fail(ErrorNumber::syntax_error);
  NumberScanner number;
  if (first == '.') {
    source_.advance();
    if (!source_.at_line_end() && is_truth_letter(source_.peek()))
      return read_truth_value(source_.peek());
    number.take('.');
  }
  return read_number_after_digits(number);
}

// The common number: a few digits that end within what is read already.
// Its value is the integer itself, exact in double, so it needs neither
// the scanner nor a conversion. False, with nothing taken, for any other
// token, which the scanner then takes.
bool ListRead::take_plain_integer(float& value) {
  constexpr std::size_t most_digits = 15;  // exact in double
  const std::string_view bytes = source_.buffered();
  std::size_t count = 0;
  std::uint64_t integer = 0;
  for (; count < bytes.size() && count < most_digits && is_digit(bytes[count]); ++count)
    integer = integer * 10 + static_cast<std::uint64_t>(bytes[count] - '0');
  if (count + 1 >= bytes.size()) return false;  // what follows is not known yet
  const char next = bytes[count];
  const bool line_end = next == '\n' || (next == '\r' && bytes[count + 1] == '\n');
  if (!line_end && (next == '*' || !ends_number(next))) return false;
  source_.advance(count);
  value = static_cast<float>(static_cast<double>(integer));
  return true;
}

void ListRead::read_number(float& target) {
  if (ended_by_slash_) return;
  if (repeats_left_ > 0) {
    --repeats_left_;
    if (!repeating_null_) target = repeated_number_;
    return;
  }
  if (!find_value()) return;
  if (!is_digit(source_.peek())) {
    target = read_number_value();
    return;
  }
  if (take_plain_integer(target)) return;
  NumberScanner number;
  std::uint64_t count = 0;
  if (!take_repeat_prefix(&number, nullptr, count)) {
    target = read_number_after_digits(number);
    return;
  }
  if (!start_repeat(count)) return;
  if (is_digit(source_.peek())) {
    NumberScanner repeated;
    // A repeat prefix cannot itself be repeated.
    if (take_repeat_prefix(&repeated, nullptr, count)) fail(ErrorNumber::syntax_error);
    target = read_number_after_digits(repeated);
  } else {
    target = read_number_value();
  }
  repeated_number_ = target;
}
