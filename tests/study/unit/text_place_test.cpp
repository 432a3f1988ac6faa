// Text places: an offset as a line and column, and the offsets at which
// lines start, over every kind of line end.
#include "study/common/text_place.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

// CR LF, a lone LF and a lone CR each end a line; the LF of a CR LF is
// still on the CR's line.
const std::string mixed_ends = "ab\ncd\r\n\nx\ry\r\rz";

TEST(PlaceOf, CountsLinesAndColumnsInBytes) {
  struct Case {
    std::size_t offset;
    std::size_t line;
    std::size_t column;
  };
  const Case cases[] = {{0, 1, 1},  {2, 1, 3},  {3, 2, 1},  {5, 2, 3},  {6, 2, 4},
                        {7, 3, 1},  {8, 4, 1},  {10, 5, 1}, {12, 6, 1}, {13, 7, 1},
                        {99, 7, 2}};
  for (const Case& c : cases) {
    const TextPlace place = place_of(mixed_ends, c.offset);
    EXPECT_EQ(place.line, c.line) << c.offset;
    EXPECT_EQ(place.column, c.column) << c.offset;
  }
}

TEST(LineStarts, FindTheFirstByteOfEachLineAskedInOrder) {
  LineStarts starts(mixed_ends);
  // Line 8 and beyond do not exist: the start of the last line.
  const std::size_t expected[] = {0, 3, 7, 8, 10, 12, 13, 13, 13};
  for (std::size_t line = 1; line <= std::size(expected); ++line)
    EXPECT_EQ(starts.offset_of(line), expected[line - 1]) << "line " << line;
}

// The two directions agree: each line's start is column 1 of that line.
TEST(LineStarts, AreWherePlaceOfCountsColumnOne) {
  const std::string text = "station,elevation\r\n0,1\n\n50,2\r60,3\r\n";
  LineStarts starts(text);
  for (std::size_t line = 1; line <= 5; ++line) {
    const TextPlace place = place_of(text, starts.offset_of(line));
    EXPECT_EQ(place.line, line);
    EXPECT_EQ(place.column, 1u) << "line " << line;
  }
}

TEST(LineStarts, SkipLinesNotAskedFor) {
  LineStarts starts(mixed_ends);
  EXPECT_EQ(starts.offset_of(5), 10u);
  EXPECT_EQ(starts.offset_of(7), 13u);
}

}  // namespace
