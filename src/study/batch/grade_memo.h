// The model's stages for each (kind, grade) a batch meets, remembered with
// the crawl speed's text. A corridor holds few distinct grades (to a tenth
// of a percent, most of them repeated thousands of times), and forming the
// crawl speed, the curve and the shortest text of the crawl speed costs
// more than the rest of the row together.
#ifndef GRADECHECK_STUDY_BATCH_GRADE_MEMO_H_
#define GRADECHECK_STUDY_BATCH_GRADE_MEMO_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/case_check.h"
#include "model/kinds.h"
#include "study/common/number_text.h"

class GradeMemo {
 public:
  struct Entry {
    GradeStages stages;
    // The crawl speed as append_shortest writes it; empty when it failed.
    std::array<char, shortest_float_chars> text{};
    std::uint8_t text_size = 0;
    std::string_view crawl_speed_text() const { return {text.data(), text_size}; }
  };

  // The stages of `kind` at `grade` (grade_stages exactly: a grade is
  // matched by its bits, so 0 and -0 are two grades). A table of fixed size:
  // a later grade with the same slot replaces the earlier one.
  const Entry& stages(HighwayKind kind, float grade);

 private:
  static constexpr std::size_t slots = 1024;
  struct Slot {
    std::uint64_t key = ~std::uint64_t{0};  // no kind has this key
    std::optional<Entry> entry;
  };
  std::array<Slot, slots> table_{};
};

#endif  // GRADECHECK_STUDY_BATCH_GRADE_MEMO_H_
