// Numbers as gradestudy reads and writes them, in plain decimal or
// exponent notation. A case's value (a CSV cell, an option) is converted
// exactly as gradecheck converts a number of its input file, and written
// as the shortest decimal that reads back to the same float. A number of
// the study's own (a profile's station or elevation, a bound of the
// charted grades) is read into double and written back as the shortest
// decimal that reads back to the same double: the model never receives
// these values as they are, only grades and lengths formed from them, so
// they are not rounded to float. Pictures and summaries write a number to
// a few decimals (rounded_text).
#ifndef GRADECHECK_STUDY_COMMON_NUMBER_TEXT_H_
#define GRADECHECK_STUDY_COMMON_NUMBER_TEXT_H_

#include <array>
#include <cstddef>
#include <cstdint>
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

// The same for the commonest cell, a plain decimal without an exponent of
// at most 15 digits ("80", "-4.5", "0.125"): its digits m as an integer and
// its decimals f give the value as the one division m / 10^f, which is the
// full conversion's own last step for such a number, so the float is the
// same. Nothing for any other text, which parse_number_text then reads.
std::optional<NumberText> parse_short_decimal(std::string_view text);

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

// The double nearest to `text`, which must be in plain notation
// (is_plain_notation: "80", "-2", "4.5", ".5", "5.", "6e2"); nothing for any
// other text and for a value beyond the double range.
std::optional<double> parse_decimal(std::string_view text);

// "1235", "0.30000000000000004", "1.5e+300": std::to_chars without a format.
std::string decimal_text(double value);

// `value` with at most `decimals` decimals (std::to_chars of the exact
// binary value: rounded to nearest, ties to even), trailing zeros and a
// bare point dropped, never "-0": rounded_text(2.50) is "2.5",
// rounded_text(-0.001) is "0", rounded_text(1e3, 0) is "1000".
std::string rounded_text(double value, int decimals = 2);

// A memo of parse_number_text for short tokens. Columns of real case files
// hold few distinct numbers (design speeds, grades to a decimal or two,
// lengths to the metre), and converting one costs far more than looking it
// up; the memo returns exactly what parse_number_text returns, since it
// only remembers its answers.
class NumberMemo {
 public:
  // parse_number_text(text), remembered in a table of fixed size: a later
  // token with the same slot replaces the earlier one. Tokens longer than
  // max_token_bytes are converted every time.
  NumberText parse(std::string_view text);

  static constexpr std::size_t max_token_bytes = 15;

 private:
  static constexpr std::size_t slots = 4096;
  struct Slot {
    std::uint8_t length = 0xFF;  // no token
    std::array<char, max_token_bytes> bytes{};
    NumberText value;
  };
  std::array<Slot, slots> table_{};
};

#endif  // GRADECHECK_STUDY_COMMON_NUMBER_TEXT_H_
