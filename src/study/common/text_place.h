// Where something lies in a file as a person finds it: line and column,
// both counted from 1. The readers count them as they go (the XML parser by
// XML's rule, where CR LF, a lone CR and a lone LF each end a line; the CSV
// reader by its records' lines), so a message names its place without the
// file being read again.
#ifndef GRADECHECK_STUDY_TEXT_PLACE_H_
#define GRADECHECK_STUDY_TEXT_PLACE_H_

#include <cstddef>

struct TextPlace {
  std::size_t line = 1;
  std::size_t column = 1;
};

#endif  // GRADECHECK_STUDY_TEXT_PLACE_H_
