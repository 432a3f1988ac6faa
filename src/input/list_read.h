// One list-directed read: the free-form rules by which the variables of a
// read get their values from the lines of the file. Values are separated by
// blanks, tabs, commas or line ends; a comma may also stand for a null
// value (the variable keeps what it holds), a slash ends a read early and
// "r*" repeats a value or a null r times. Only what a value needs is
// copied out of the file: a text value's first characters and its length,
// a number's significant digits.
#ifndef GRADECHECK_INPUT_LIST_READ_H_
#define GRADECHECK_INPUT_LIST_READ_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "input/line_source.h"
#include "input/number.h"

// A text value has at most this many characters.
inline constexpr std::size_t max_text_length = 2049;

// What is kept of a text value: the characters a field of `kept_length`
// can store, and how many there were.
struct TextValue {
  static constexpr std::size_t kept_length = 10;
  std::array<char, kept_length> first{};
  std::size_t length = 0;

  void add(char c) {
    if (length < kept_length) first[length] = c;
    ++length;
  }
};

class ListRead {
 public:
  // Starts a read on the next line of `source`; ends the run when there is
  // none. The source must outlive the read.
  explicit ListRead(LineSource& source);

  // The next variable of the read, text: stored blank-padded to the width
  // of `field`, or left as it is for a null value.
  void read_text(std::array<char, TextValue::kept_length>& field);
  // The next variable of the read, a number.
  void read_number(float& target);

 private:
  [[noreturn]] void fail(ErrorNumber number) const { source_.fail(number); }
  bool find_value();
  void skip_to_value();
  bool take_repeat_prefix(NumberScanner* number, TextValue* text, std::uint64_t& count);
  bool start_repeat(std::uint64_t count);

  TextValue read_quoted();
  void read_unquoted_text(TextValue& value);
  bool take_plain_integer(float& value);
  float read_number_value();
  float read_number_after_digits(NumberScanner& number);
  float read_truth_value(char letter);
  float read_pair();
  float convert(const NumberScanner& number) const;
  void skip_blanks_on_line() { source_.skip_blanks(); }

  LineSource& source_;
  std::uint64_t repeats_left_ = 0;  // further variables a repeat serves
  bool repeating_null_ = false;
  TextValue repeated_text_;
  float repeated_number_ = 0;
  bool ended_by_slash_ = false;
  bool after_comma_ = false;  // the last thing but blanks was a comma
  bool seen_anything_ = false;
};

#endif  // GRADECHECK_INPUT_LIST_READ_H_
