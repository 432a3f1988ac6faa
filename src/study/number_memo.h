// A memo of parse_number_text for short tokens. Columns of real case files
// hold few distinct numbers (design speeds, grades to a decimal or two,
// lengths to the metre), and converting one costs far more than looking it
// up; the memo returns exactly what parse_number_text returns, since it
// only remembers its answers.
#ifndef GRADECHECK_STUDY_NUMBER_MEMO_H_
#define GRADECHECK_STUDY_NUMBER_MEMO_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "study/number_text.h"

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

#endif  // GRADECHECK_STUDY_NUMBER_MEMO_H_
