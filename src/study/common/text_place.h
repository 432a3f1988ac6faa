// Where a byte offset of a file lies as a person finds it, and back: line
// and column, both counted from 1, columns counted in bytes. CR LF, a lone
// CR and a lone LF each end a line, as XML and spreadsheets have it.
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

// The offsets at which lines start, found walking forward through the
// bytes: ask for lines in increasing order, as a reader meets them.
class LineStarts {
 public:
  explicit LineStarts(std::string_view bytes) : bytes_(bytes) {}
  // The offset of the line's first byte; past the last line, the start of
  // the last.
  std::size_t offset_of(std::size_t line);

 private:
  std::string_view bytes_;
  std::size_t line_ = 1;
  std::size_t offset_ = 0;
};

#endif  // GRADECHECK_STUDY_TEXT_PLACE_H_
