// Where a byte offset of a file lies as a person finds it: line and column,
// both counted from 1, lines ended by LF, columns counted in bytes.
#ifndef GRADECHECK_STUDY_TEXT_PLACE_H_
#define GRADECHECK_STUDY_TEXT_PLACE_H_

#include <cstddef>
#include <string_view>

struct TextPlace {
  std::size_t line = 1;
  std::size_t column = 1;
};

// An offset past the end counts as the end.
TextPlace place_of(std::string_view bytes, std::size_t offset);

#endif  // GRADECHECK_STUDY_TEXT_PLACE_H_
