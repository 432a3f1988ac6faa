// The free-form reader. Two reads, each starting on a fresh line: the first
// takes the highway type as text, the second three numbers. Values are
// separated by blanks, tabs, commas or line ends; a comma may also stand for
// a null value (the variable keeps its zero), a slash ends a read early and
// "r*" repeats a value or a null r times.
#include "input/input_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "input/number.h"
#include "process/console_events.h"

namespace {

// Big enough that a file of many lines costs few reads, small enough to
// stay out of the way of a run's memory.
constexpr std::size_t initial_line_buffer = 64 * 1024;
// A text value has at most this many characters (a 2050-byte buffer with
// its terminator).
constexpr std::size_t max_text_length = 2049;
// Editors of old wrote control-Z as the last line of a text file.
constexpr char end_of_file_mark = 26;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_quote(char c) { return c == '\'' || c == '"'; }
bool is_truth_letter(char c) {
  return c == 'T' || c == 't' || c == 'F' || c == 'f';
}

// How many bytes from `bytes` on can only belong to lines of blanks:
// blanks, line feeds, and carriage returns right before a line feed. A
// carriage return in the last byte stops the count, since what follows it
// is not known yet. Sixteen bytes are looked at in one step, because files
// padded with millions of empty lines are read as fast as they can be
// copied.
std::size_t blank_run(const char* bytes, std::size_t size) {
  using Block = unsigned char __attribute__((vector_size(16)));
  std::size_t count = 0;
  for (; count + sizeof(Block) < size; count += sizeof(Block)) {
    Block here, next;
    std::memcpy(&here, bytes + count, sizeof here);
    std::memcpy(&next, bytes + count + 1, sizeof next);
    const auto blank = (here == ' ') | (here == '\t') | (here == '\n') |
                       ((here == '\r') & (next == '\n'));
    std::uint64_t halves[2];
    std::memcpy(halves, &blank, sizeof halves);
    if ((halves[0] & halves[1]) != ~std::uint64_t{0}) break;
  }
  for (; count < size; ++count) {
    const char c = bytes[count];
    const bool line_end_cr = c == '\r' && count + 1 < size && bytes[count + 1] == '\n';
    if (!is_blank(c) && c != '\n' && !line_end_cr) break;
  }
  return count;
}

}  // namespace

InputReader::InputReader(ConnectedFile file) : file_(std::move(file)) {}

InputReader connect_input_file(const FilePath& directory) {
  return InputReader(connect_file(directory, "input.txt", input_file_number));
}

void InputReader::fail(ErrorNumber number) const {
  fail_run(number, input_file_number, file_.path.view());
}

std::string_view InputReader::current_line() const {
  return std::string_view(buffer_.get() + line_begin_, line_end_ - line_begin_);
}

void InputReader::grow_line_buffer() {
  const std::size_t wanted =
      capacity_ == 0 ? initial_line_buffer : capacity_ * 2;
  char* grown = wanted > capacity_
                    ? static_cast<char*>(std::realloc(buffer_.get(), wanted))
                    : nullptr;
  if (grown == nullptr) {
    // Give the memory back: the diagnostic and its traceback need some.
    buffer_.reset();
    fail(ErrorNumber::record_too_long);
  }
  (void)buffer_.release();
  buffer_.reset(grown);
  capacity_ = wanted;
}

void InputReader::read_more() {
  for (;;) {
    // A pipe or terminal may keep a read waiting: a console event must be
    // able to end the run meanwhile.
    if (!file_.regular) wait_until_ready(file_.fd, POLLIN);
    const ssize_t got =
        read(file_.fd, buffer_.get() + filled_, capacity_ - filled_);
    take_console_event();
    if (got > 0) {
      filled_ += static_cast<std::size_t>(got);
      return;
    }
    if (got == 0) {
      file_ended_ = true;
      return;
    }
    if (errno != EINTR) {
      fail_run(ErrorNumber::read_error, input_file_number, file_.path.view(), errno);
    }
  }
}

void InputReader::drop_taken() {
  std::memmove(buffer_.get(), buffer_.get() + unread_, filled_ - unread_);
  filled_ -= unread_;
  unread_ = 0;
  line_begin_ = 0;
  line_end_ = 0;
}

void InputReader::skip_blank_lines() {
  if (no_more_lines_) return;
  // Bytes from unread_ to here are known to belong to lines of blanks, and
  // hold no line feed.
  std::size_t checked = unread_;
  for (;;) {
    const std::size_t blank_end =
        checked + blank_run(buffer_.get() + checked, filled_ - checked);
    // Only whole lines are passed over: up to the run's last line feed.
    if (blank_end > checked) {
      const void* feed =
          memrchr(buffer_.get() + checked, '\n', blank_end - checked);
      if (feed != nullptr)
        unread_ = static_cast<std::size_t>(static_cast<const char*>(feed) -
                                           buffer_.get()) + 1;
    }
    if (blank_end < filled_ || file_ended_) return;
    checked = blank_end - unread_;
    drop_taken();
    if (filled_ == capacity_) grow_line_buffer();
    read_more();
  }
}

bool InputReader::next_line() {
  if (no_more_lines_) return false;
  line_begin_ = unread_;
  std::size_t searched = unread_;
  for (;;) {
    if (filled_ > searched) {
      const void* feed =
          std::memchr(buffer_.get() + searched, '\n', filled_ - searched);
      if (feed != nullptr) {
        line_end_ = static_cast<std::size_t>(static_cast<const char*>(feed) -
                                             buffer_.get());
        unread_ = line_end_ + 1;
        // Only the one carriage return of a CR LF pair is part of the end.
        if (line_end_ > line_begin_ && buffer_.get()[line_end_ - 1] == '\r')
          --line_end_;
        break;
      }
      searched = filled_;
    }
    if (file_ended_) {
      if (filled_ == line_begin_) {
        no_more_lines_ = true;
        return false;
      }
      line_end_ = filled_;  // a last line without a line feed
      unread_ = filled_;
      break;
    }
    // More bytes are needed: the lines already taken make room first.
    if (line_begin_ > 0) {
      searched -= line_begin_;
      unread_ = line_begin_;
      drop_taken();
    }
    if (filled_ == capacity_) grow_line_buffer();
    read_more();
  }
  if (line_end_ - line_begin_ == 1 &&
      buffer_.get()[line_begin_] == end_of_file_mark) {
    no_more_lines_ = true;
    return false;
  }
  return true;
}

// One read: the variables it gives values to, in order, and the state that
// lives as long as the read.
class ListRead {
 public:
  explicit ListRead(InputReader& reader) : reader_(reader) { take_line(); }

  // First read: the highway type, stored blank-padded to its width.
  void read_text(std::array<char, GradeCase::type_width>& type);
  // Second read: one number.
  void read_number(float& target);

 private:
  enum class Lead { value, null, slash };

  [[noreturn]] void fail(ErrorNumber number) const { reader_.fail(number); }
  void take_line();
  bool at_line_end() const { return pos_ >= line_.size(); }
  char peek() const { return line_[pos_]; }
  void skip_to_value();
  bool starts_repeat() const;
  std::uint64_t read_repeat_count();
  Lead find_value(bool& repeated);

  std::string read_quoted();
  std::string read_unquoted_text();
  float read_number_value();
  float read_truth_value();
  float read_pair();
  float convert(std::string_view token) const;
  std::string_view number_token();
  void skip_blanks_on_line();

  InputReader& reader_;
  std::string_view line_;
  std::size_t pos_ = 0;
  std::uint64_t repeats_left_ = 0;  // further variables a repeat serves
  bool repeating_null_ = false;
  std::string repeated_text_;
  float repeated_number_ = 0;
  bool ended_by_slash_ = false;
  bool after_comma_ = false;  // the last thing but blanks was a comma
  bool seen_anything_ = false;
};

void ListRead::take_line() {
  if (!reader_.next_line()) fail(ErrorNumber::end_of_file);
  line_ = reader_.current_line();
  pos_ = 0;
}

// Line ends count as blanks: empty and blank lines are passed over.
void ListRead::skip_to_value() {
  for (;;) {
    while (!at_line_end() && is_blank(peek())) ++pos_;
    if (!at_line_end()) return;
    reader_.skip_blank_lines();
    take_line();
  }
}

void ListRead::skip_blanks_on_line() {
  while (!at_line_end() && is_blank(peek())) ++pos_;
}

bool ListRead::starts_repeat() const {
  std::size_t end = pos_;
  while (end < line_.size() && is_digit(line_[end])) ++end;
  return end > pos_ && end < line_.size() && line_[end] == '*';
}

// Counts beyond any read's variables all mean the same, so they saturate.
std::uint64_t ListRead::read_repeat_count() {
  constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t count = 0;
  for (; is_digit(peek()); ++pos_)
    count = std::min(most, count * 10 + static_cast<std::uint64_t>(peek() - '0'));
  ++pos_;  // the asterisk
  return count;
}

// Moves to the start of the next value of the read. `repeated` tells
// whether a repeat prefix came before it; the repeat count is then set.
ListRead::Lead ListRead::find_value(bool& repeated) {
  repeated = false;
  for (;;) {
    skip_to_value();
    const char first = peek();
    if (first == ',') {
      const bool null = !seen_anything_ || after_comma_;
      ++pos_;
      seen_anything_ = true;
      after_comma_ = true;
      if (null) return Lead::null;
      continue;  // a separator
    }
    seen_anything_ = true;
    after_comma_ = false;
    if (first == '/') {
      ended_by_slash_ = true;
      return Lead::slash;
    }
    if (!starts_repeat()) return Lead::value;

    const std::uint64_t count = read_repeat_count();
    // A count of zero serves the current variable only, like a count of one.
    repeats_left_ = count == 0 ? 0 : count - 1;
    if (at_line_end() || is_blank(peek()) || peek() == ',') {
      if (!at_line_end() && peek() == ',') {
        ++pos_;
        after_comma_ = true;
      }
      repeating_null_ = true;
      return Lead::null;
    }
    if (peek() == '/') {
      ended_by_slash_ = true;
      return Lead::slash;
    }
    if (starts_repeat()) fail(ErrorNumber::syntax_error);
    repeating_null_ = false;
    repeated = true;
    return Lead::value;
  }
}

std::string ListRead::read_quoted() {
  const char delimiter = peek();
  ++pos_;
  std::string value;
  for (;;) {
    // The value runs on over line ends, which add nothing to it.
    if (at_line_end()) {
      take_line();
      continue;
    }
    char c = peek();
    ++pos_;
    if (c == delimiter) {
      // Doubled it stands for itself; alone, or last on its line, it closes.
      if (at_line_end() || peek() != delimiter) return value;
      ++pos_;
    }
    if (value.size() == max_text_length) fail(ErrorNumber::syntax_error);
    value += c;
  }
}

std::string ListRead::read_unquoted_text() {
  const std::size_t start = pos_;
  while (!at_line_end()) {
    const char c = peek();
    if (c == '\0' || is_blank(c) || c == ',' || c == '/') break;
    ++pos_;
  }
  if (pos_ - start > max_text_length) fail(ErrorNumber::syntax_error);
  return std::string(line_.substr(start, pos_ - start));
}

void ListRead::read_text(std::array<char, GradeCase::type_width>& type) {
  if (ended_by_slash_) return;
  std::string value;
  if (repeats_left_ > 0) {
    --repeats_left_;
    if (repeating_null_) return;
    value = repeated_text_;
  } else {
    bool repeated = false;
    if (find_value(repeated) != Lead::value) return;
    if (repeated && !is_quote(peek())) fail(ErrorNumber::syntax_error);
    value = is_quote(peek()) ? read_quoted() : read_unquoted_text();
    if (repeats_left_ > 0) repeated_text_ = value;
  }
  type.fill(' ');
  std::copy_n(value.begin(), std::min(value.size(), type.size()), type.begin());
}

std::string_view ListRead::number_token() {
  const std::size_t start = pos_;
  while (!at_line_end() && !ends_number(peek())) ++pos_;
  return line_.substr(start, pos_ - start);
}

float ListRead::convert(std::string_view token) const {
  const NumberResult result = convert_number(token);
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

// Only the first letter counts: "four" is false, "ten" and ".TRUE." true.
float ListRead::read_truth_value() {
  const char letter = peek() == '.' ? line_[pos_ + 1] : peek();
  while (!at_line_end()) {
    const char c = peek();
    if (is_blank(c) || c == ',' || c == '/' || c == ')') break;
    ++pos_;
  }
  return letter == 'T' || letter == 't' ? -1.0F : 0.0F;
}

// "(a, b)": a is stored, b is read and dropped. Both parts must be on the
// line of the opening parenthesis, both are checked and converted like any
// number, b must start with a digit after an optional sign, and the closing
// parenthesis must be followed by a separator or the line end.
float ListRead::read_pair() {
  ++pos_;
  skip_blanks_on_line();
  const float first = convert(number_token());
  skip_blanks_on_line();
  if (at_line_end() || peek() != ',') fail(ErrorNumber::syntax_error);
  ++pos_;
  skip_blanks_on_line();
  std::size_t digit_at = pos_;
  if (digit_at < line_.size() && (line_[digit_at] == '+' || line_[digit_at] == '-'))
    ++digit_at;
  if (digit_at >= line_.size() || !is_digit(line_[digit_at]))
    fail(ErrorNumber::syntax_error);
  convert(number_token());
  skip_blanks_on_line();
  if (at_line_end() || peek() != ')') fail(ErrorNumber::syntax_error);
  ++pos_;
  if (!at_line_end() && !is_blank(peek()) && peek() != ',' && peek() != '/')
    fail(ErrorNumber::syntax_error);
  return first;
}

float ListRead::read_number_value() {
  const char first = peek();
  if (is_quote(first)) {
    // The whole quoted value is read first: its own faults come before.
    read_quoted();
    fail(ErrorNumber::conversion_error);
  }
  if (is_truth_letter(first) ||
      (first == '.' && pos_ + 1 < line_.size() && is_truth_letter(line_[pos_ + 1])))
    return read_truth_value();
  if (first == '(') return read_pair();
  if (first == ')') fail(ErrorNumber::syntax_error);
  return convert(number_token());
}

void ListRead::read_number(float& target) {
  if (ended_by_slash_) return;
  if (repeats_left_ > 0) {
    --repeats_left_;
    if (!repeating_null_) target = repeated_number_;
    return;
  }
  bool repeated = false;
  if (find_value(repeated) != Lead::value) return;
  target = read_number_value();
  if (repeats_left_ > 0) repeated_number_ = target;
}

void read_grade_case(InputReader& reader, GradeCase& grade_case) {
  {
    ListRead type_read(reader);
    type_read.read_text(grade_case.highway_type);
  }
  ListRead number_read(reader);
  number_read.read_number(grade_case.entry_speed);
  number_read.read_number(grade_case.grade);
  number_read.read_number(grade_case.grade_length);
}
