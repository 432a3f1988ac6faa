// The free-form reader fed from a memory file: what each first line stores
// as the highway type, what number lines store or how they fail, and the
// line rules underneath both reads.
#include "input/input_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "input/number.h"
#include "piecewise_pipe.h"
#include "run_ended.h"

namespace {

const char* const test_path = "some/path";

struct ReadOutcome {
  GradeCase grade_case;
  std::optional<RunEnded> ended;

  std::string type() const {
    return std::string(grade_case.highway_type.data(), grade_case.highway_type.size());
  }
  int failure() const { return ended ? static_cast<int>(ended->number) : 0; }
};

ReadOutcome read_from_fd(int fd) {
  ReadOutcome outcome;
  InputReader reader(ConnectedFile{fd, input_file_number, test_path, false, true, std::nullopt, 0});
  try {
    read_grade_case(reader, outcome.grade_case);
  } catch (const RunEnded& ended) {
    outcome.ended = ended;
  }
  return outcome;
}

ReadOutcome read_bytes(const std::string& bytes) {
  const int fd = memfd_create("input", MFD_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  lseek(fd, 0, SEEK_SET);
  ReadOutcome outcome = read_from_fd(fd);
  close(fd);
  return outcome;
}

std::string padded(const std::string& text) { return text + std::string(10 - text.size(), ' '); }
const std::string zero_type(10, '\0');

// ---------------------------------------------------------------------------
// The first read.

struct TypeCase {
  const char* name;
  std::string first_lines;  // everything before the number line
  std::string type;
};
void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.name; }

class FirstRead : public testing::TestWithParam<TypeCase> {};

TEST_P(FirstRead, StoresHighwayType) {
  const TypeCase& c = GetParam();
  const ReadOutcome outcome = read_bytes(c.first_lines + "80 4 600\n");
  ASSERT_EQ(outcome.failure(), 0);
  EXPECT_EQ(outcome.type(), c.type);
  // The numbers come from the line after the one the type ended on.
  EXPECT_EQ(outcome.grade_case.entry_speed, 80);
  EXPECT_EQ(outcome.grade_case.grade_length, 600);
}

INSTANTIATE_TEST_SUITE_P(
    Types, FirstRead,
    testing::Values(TypeCase{"Plain", "TWO\n", padded("TWO")},
                    TypeCase{"NumbersOnTypeLineIgnored", "TWO 70 3 500\n", padded("TWO")},
                    TypeCase{"EndsAtComma", "FREEWAY,more\n", padded("FREEWAY")},
                    TypeCase{"EndsAtBlank", "FREEWAY more\n", padded("FREEWAY")},
                    TypeCase{"EndsAtTab", "MULTI\tx\n", padded("MULTI")},
                    TypeCase{"EndsAtSlash", "TWO/x\n", padded("TWO")},
                    TypeCase{"EndsAtNul", std::string("TW\0O\n", 5), padded("TW")},
                    TypeCase{"SurroundingBlanks", "   MULTI   \n", padded("MULTI")},
                    TypeCase{"Apostrophes", "'MULTI'\n", padded("MULTI")},
                    TypeCase{"QuotationMarks", "\"MULTI\"\n", padded("MULTI")},
                    TypeCase{"QuotedTrailingBlank", "'TWO '\n", padded("TWO")},
                    TypeCase{"QuotedLeadingBlank", "' TWO'\n", padded(" TWO")},
                    TypeCase{"QuotedSeparatorsAreText", "'A, B/C\"D'\n", padded("A, B/C\"D")},
                    TypeCase{"DoubledDelimiter", "'IT''S'\n", padded("IT'S")},
                    TypeCase{"DoubledOtherQuote", "\"A''B\"\"C\"\n", padded("A''B\"C")},
                    TypeCase{"QuotesInsideUnquoted", "a'b(c)\n", padded("a'b(c)")},
                    TypeCase{"LowerCaseKept", "two\n", padded("two")},
                    TypeCase{"EightLetters", "FREEWAYS\n", padded("FREEWAYS")},
                    TypeCase{"ElevenLetters", "ABCDEFGHIJK\n", "ABCDEFGHIJ"},
                    TypeCase{"ByteOrderMark", "\xEF\xBB\xBFTWO\n", padded("\xEF\xBB\xBFTWO")},
                    TypeCase{"EmptyQuoted", "''\n", padded("")},
                    TypeCase{"CommaIsNull", ",\n", zero_type},
                    TypeCase{"SlashEndsRead", "/\n", zero_type},
                    TypeCase{"EmptyAndBlankLinesBefore", "\n \t \nTWO\n", padded("TWO")},
                    TypeCase{"OverTwoLines", "'TW\nO'\n", padded("TWO")},
                    TypeCase{"DelimiterLastOnLineCloses", "'TW'\n", padded("TW")},
                    TypeCase{"OpenedLastOnLine", "'\nTWO'\n", padded("TWO")},
                    TypeCase{"RepeatedQuoted", "3*'TWO'\n", padded("TWO")},
                    TypeCase{"ZeroRepeatQuoted", "0*'TWO'\n", padded("TWO")},
                    TypeCase{"RepeatedNull", "2*\n", zero_type},
                    TypeCase{"RepeatedNullBeforeComma", "1*,TWO\n", zero_type},
                    TypeCase{"ParenthesisIsText", "(TWO)\n", padded("(TWO)")},
                    TypeCase{"TruthLetterIsText", "T\n", padded("T")},
                    TypeCase{"DigitsAreText", "2TWO\n", padded("2TWO")}));

TEST(FirstRead, RepeatOfUnquotedTypeIsSyntaxError) {
  for (const char* line : {"2*TWO\n", "1*T\n", "2*80\n", "2*3*'TWO'\n"})
    EXPECT_EQ(read_bytes(std::string(line) + "80 4 600\n").failure(), 59) << line;
}

TEST(FirstRead, TextUpTo2049Characters) {
  for (const bool quoted : {false, true}) {
    const std::string longest = "ABCDEFGHIJ" + std::string(2039, 'x');
    const auto first_line = [&](const std::string& text) {
      return quoted ? "'" + text + "'\n" : text + "\n";
    };
    const ReadOutcome read = read_bytes(first_line(longest) + "80 4 600\n");
    EXPECT_EQ(read.failure(), 0) << quoted;
    EXPECT_EQ(read.type(), "ABCDEFGHIJ");
    EXPECT_EQ(read_bytes(first_line(longest + "x") + "80 4 600\n").failure(), 59) << quoted;
  }
  // A doubled delimiter is one character of the value.
  EXPECT_EQ(read_bytes("'" + std::string(2048, 'x') + "'''\n80 4 600\n").failure(), 0);
  EXPECT_EQ(read_bytes("'" + std::string(2049, 'x') + "'''\n80 4 600\n").failure(), 59);
  // Line ends inside a quoted value add nothing to its length.
  EXPECT_EQ(
      read_bytes("'" + std::string(1000, 'x') + "\n" + std::string(1049, 'y') + "'\n80 4 600\n")
          .failure(),
      0);
}

// ---------------------------------------------------------------------------
// The second read.

struct NumbersCase {
  const char* name;
  std::string number_lines;
  int failure;  // 0: read, then the three values
  float entry_speed = 0, grade = 0, grade_length = 0;
};
void PrintTo(const NumbersCase& c, std::ostream* out) { *out << c.name; }

class SecondRead : public testing::TestWithParam<NumbersCase> {};

TEST_P(SecondRead, StoresNumbersOrFails) {
  const NumbersCase& c = GetParam();
  const ReadOutcome outcome = read_bytes("TWO\n" + c.number_lines);
  ASSERT_EQ(outcome.failure(), c.failure);
  EXPECT_EQ(outcome.type(), padded("TWO"));
  // Values stored before a failure stay as they are.
  EXPECT_EQ(outcome.grade_case.entry_speed, c.entry_speed);
  EXPECT_EQ(outcome.grade_case.grade, c.grade);
  EXPECT_EQ(outcome.grade_case.grade_length, c.grade_length);
  if (c.failure != 0) {
    EXPECT_EQ(outcome.ended->file_number, input_file_number);
    EXPECT_EQ(outcome.ended->file_path, test_path);
    EXPECT_FALSE(outcome.ended->system_error.has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Separators, SecondRead,
    testing::Values(NumbersCase{"Blanks", "80 4 600\n", 0, 80, 4, 600},
                    NumbersCase{"Commas", "80,4,600\n", 0, 80, 4, 600},
                    NumbersCase{"BlanksAroundCommas", "80 , 4 , 600\n", 0, 80, 4, 600},
                    NumbersCase{"Tabs", "80\t4\t600\n", 0, 80, 4, 600},
                    NumbersCase{"OverLines", "80\n4\n\n600\n", 0, 80, 4, 600},
                    NumbersCase{"CommaStartsNextLine", "80\n,4,600\n", 0, 80, 4, 600},
                    NumbersCase{"CommaEndsLineCommaStartsNext", "80,\n,600\n", 0, 80, 0, 600},
                    NumbersCase{"TwoCommas", "80,,600\n", 0, 80, 0, 600},
                    NumbersCase{"CommaBlankComma", "80, ,600\n", 0, 80, 0, 600},
                    NumbersCase{"ThreeCommas", "80,,,600\n", 0, 80, 0, 0},
                    NumbersCase{"LeadingComma", ",4,600\n", 0, 0, 4, 600},
                    NumbersCase{"BlankLineThenLeadingComma", "\n  ,4,600\n", 0, 0, 4, 600},
                    NumbersCase{"SlashEnds", "80 4 / 600\n", 0, 80, 4, 0},
                    NumbersCase{"SlashAfterOne", "80 /\n", 0, 80, 0, 0},
                    NumbersCase{"SlashTouching", "80/600\n", 0, 80, 0, 0},
                    NumbersCase{"RestOfLineIgnored", "80 4 600 700 x\n1 2 3\n", 0, 80, 4, 600},
                    NumbersCase{"Semicolons", "80;4;600\n", 59},
                    NumbersCase{"TooFew", "80 4\n", 24, 80, 4}, NumbersCase{"NoNumberLine", "", 24},
                    NumbersCase{"BlankLinesOnly", "\n \n\t\n", 24}));

INSTANTIATE_TEST_SUITE_P(
    Repeats, SecondRead,
    testing::Values(NumbersCase{"AllThree", "3*80\n", 0, 80, 80, 80},
                    NumbersCase{"TwoThenOne", "2*80 600\n", 0, 80, 80, 600},
                    NumbersCase{"OneThenTwo", "80,2*4.5\n", 0, 80, 4.5F, 4.5F},
                    NumbersCase{"PastTheLastVariable", "80 5*4\n", 0, 80, 4, 4},
                    NumbersCase{"HugeCount", "123456789012345678901234567890*7\n", 0, 7, 7, 7},
                    NumbersCase{"ZeroCountServesOne", "0*5 4 600\n", 0, 5, 4, 600},
                    NumbersCase{"NullsBeforeComma", "2*,600\n", 0, 0, 0, 600},
                    NumbersCase{"NullsBeforeBlank", "2* 600\n", 0, 0, 0, 600},
                    NumbersCase{"NullsAtLineEnd", "2*\n600\n", 0, 0, 0, 600},
                    NumbersCase{"ZeroNulls", "0*,4,600\n", 0, 0, 4, 600},
                    NumbersCase{"NullsThenComma", "1*,,600\n", 0, 0, 0, 600},
                    NumbersCase{"RepeatedTruth", "3*t\n", 0, -1, -1, -1},
                    NumbersCase{"RepeatedPair", "2*(5,6) 7\n", 0, 5, 5, 7},
                    NumbersCase{"RepeatedSlash", "80 2*/ 9\n", 0, 80, 0, 0},
                    NumbersCase{"RepeatOfRepeat", "2*3*5\n", 59},
                    NumbersCase{"RepeatedBadNumber", "80 2*4x\n", 59, 80},
                    NumbersCase{"RepeatedQuoted", "2*'4' 600\n", 64}));

INSTANTIATE_TEST_SUITE_P(
    Values, SecondRead,
    testing::Values(NumbersCase{"Exponents", "8E1 4.0 6.0D2\n", 0, 80, 4, 600},
                    NumbersCase{"PeriodsAndSignExponent", "80. .4E1 6+2\n", 0, 80, 4, 600},
                    NumbersCase{"Negative", "80 -4 600\n", 0, 80, -4, 600},
                    NumbersCase{"Four", "80 four 600\n", 0, 80, 0, 600},
                    NumbersCase{"SmallT", "80 t 600\n", 0, 80, -1, 600},
                    NumbersCase{"Ten", "80 ten 600\n", 0, 80, -1, 600},
                    NumbersCase{"PeriodTruth", "80 .TRUE. .f\n", 0, 80, -1, 0},
                    NumbersCase{"TruthWithAsterisk", "80 T*x 600\n", 0, 80, -1, 600},
                    NumbersCase{"TruthBeforeParenthesis", "80 T) 600\n", 59, 80, -1},
                    NumbersCase{"Pair", "(80,1) 4 600\n", 0, 80, 4, 600},
                    NumbersCase{"PairWithBlanks", "( 80 , -1.5E2 ),4,600\n", 0, 80, 4, 600},
                    NumbersCase{"PairLast", "80 4 (600,0)\n", 0, 80, 4, 600},
                    NumbersCase{"PairSecondNotDigit", "(80,.5) 4 600\n", 59},
                    NumbersCase{"PairSecondBad", "(80,5x) 4 600\n", 59},
                    NumbersCase{"PairSecondTooLarge", "(80,1E39) 4 600\n", 64},
                    NumbersCase{"PairNoComma", "(80 1) 4 600\n", 59},
                    NumbersCase{"PairUnclosed", "(80,1 4 600\n", 59},
                    NumbersCase{"PairOverLines", "(80,\n1) 4 600\n", 59},
                    NumbersCase{"PairFollowedByText", "(80,1)x 4 600\n", 59},
                    NumbersCase{"ClosingParenthesis", "80 ) 600\n", 59, 80},
                    NumbersCase{"TrailingLetter", "80 4 600x\n", 59, 80, 4},
                    NumbersCase{"Word", "80 4 six\n", 59, 80, 4},
                    NumbersCase{"AsteriskAfterNumber", "80 4.0*2 600\n", 59, 80, 4},
                    NumbersCase{"TooLarge", "80 4 1E39\n", 64, 80, 4},
                    NumbersCase{"LeftOver", "80 1E2.5 600\n", 64, 80},
                    NumbersCase{"Quoted", "'80' 4 600\n", 64},
                    NumbersCase{"QuotedOverLines", "\"8\n0\" 4 600\n", 64},
                    NumbersCase{"QuotedUnterminated", "80 '4 600\n", 24, 80},
                    NumbersCase{"QuotedTooLong", "'" + std::string(2050, '8') + "' 4 600\n", 59}));

// ---------------------------------------------------------------------------
// Lines.

TEST(Lines, LineEndsGiveTheSameValues) {
  for (const char* file : {"TWO\n80 4 600\n", "TWO\r\n80 4 600\r\n", "TWO\n80 4 600",
                           "TWO\r\n80 4 600", "\r\nTWO\r\n\r\n80\r\n4 600\r\n\r\n"}) {
    const ReadOutcome read = read_bytes(file);
    ASSERT_EQ(read.failure(), 0) << file;
    EXPECT_EQ(read.type(), padded("TWO"));
    EXPECT_EQ(read.grade_case.grade_length, 600);
  }
}

TEST(Lines, OnlyOneCarriageReturnBelongsToTheLineEnd) {
  EXPECT_EQ(read_bytes("TWO\r\n80 4 600\r\r\n").failure(), 59);
  // A carriage return without a line feed is an ordinary character.
  EXPECT_EQ(read_bytes("TWO\r\n80 4 600\r").failure(), 59);
  EXPECT_EQ(read_bytes("TWO\r80 4 600\n").type(), padded("TWO\r80"));
}

TEST(Lines, ControlZLineEndsTheFile) {
  EXPECT_EQ(read_bytes("TWO\n\x1A\n80 4 600\n").failure(), 24);
  EXPECT_EQ(read_bytes("\x1A\r\nTWO\n80 4 600\n").failure(), 24);
  EXPECT_EQ(read_bytes("TWO\n80 4\n\x1A\n600\n").failure(), 24);
  EXPECT_EQ(read_bytes("'TW\n\x1A\nO'\n80 4 600\n").failure(), 24);
  EXPECT_EQ(read_bytes("TWO\n80 4 600\n\x1A\n").failure(), 0);
  // Only a line of that byte alone: elsewhere it is a character.
  EXPECT_EQ(read_bytes("\x1A\x1A\n80 4 600\n").type(), padded("\x1A\x1A"));
  EXPECT_EQ(read_bytes("TWO\n80 4 600\x1A\n").failure(), 59);
}

TEST(Lines, EmptyFileIsEndOfFile) {
  EXPECT_EQ(read_bytes("").failure(), 24);
  EXPECT_EQ(read_bytes("\n\n  \n").failure(), 24);
  EXPECT_EQ(read_bytes("TWO").failure(), 24);
  EXPECT_EQ(read_bytes("'TWO").failure(), 24);
}

TEST(Lines, NoLengthLimit) {
  // Past the first buffer, past several doublings, and across a buffer
  // boundary between lines.
  for (const std::size_t blanks : {8191u, 8192u, 8193u, 70000u, 300000u}) {
    const std::string filler(blanks, ' ');
    const ReadOutcome read = read_bytes(filler + "MULTI" + filler + "x\n" + filler + "80" + filler +
                                        "4\n" + std::string(blanks, '\n') + "600" + filler + "\n");
    ASSERT_EQ(read.failure(), 0) << blanks;
    EXPECT_EQ(read.type(), padded("MULTI"));
    EXPECT_EQ(read.grade_case.entry_speed, 80);
    EXPECT_EQ(read.grade_case.grade, 4);
    EXPECT_EQ(read.grade_case.grade_length, 600);
  }
}

// Fed through a pipe a few bytes at a time, so reads end anywhere.
ReadOutcome read_through_pipe(const std::string& bytes, std::size_t chunk) {
  const PiecewisePipe pipe(bytes.data(), bytes.size(), chunk);
  return read_from_fd(pipe.read_end());
}

// `length` bytes of empty lines, CR LF ended, with a bare line feed first
// when `length` is odd.
std::string empty_lines(std::size_t length) {
  std::string lines(length % 2, '\n');
  for (std::size_t i = 0; i < length / 2; ++i) lines += "\r\n";
  return lines;
}

// Whole runs of blank lines are passed over in bulk; what ends a run must be
// seen wherever it falls: at a 16-byte step, at the end of a read, at the end
// of the first buffer.
TEST(Lines, RunsOfBlankLinesEndWhereTheFirstOtherByteIs) {
  struct Layout {
    const char* name;
    std::string type_line;  // after the blank lines; then more, and the numbers
    int failure;
    std::string type;
  };
  const Layout layouts[] = {
      {"type", "TWO\r\n", 0, "TWO"},
      {"blanks, then the type", " \t TWO\n", 0, "TWO"},
      {"bare line feeds", "\n\n\nTWO\n", 0, "TWO"},
      {"a lone carriage return", "\rTWO\r\n", 0, "\rTWO"},
      {"a doubled carriage return", "\r\r\n", 0, "\r"},
      {"control-Z", "\x1A\r\nTWO\r\n", 24, ""},
  };
  const std::size_t lengths[] = {0, 1, 15, 16, 17, 31, 65534, 65535, 65536, 65537, 131071};
  for (const Layout& layout : layouts) {
    for (std::size_t length : lengths) {
      const std::string file =
          empty_lines(length) + layout.type_line + empty_lines(length) + "80 4 600\r\n";
      for (std::size_t chunk : {std::size_t{0}, std::size_t{4093}}) {
        SCOPED_TRACE(std::string(layout.name) + " after " + std::to_string(length) +
                     (chunk ? " bytes, through a pipe" : " bytes"));
        const ReadOutcome read = chunk ? read_through_pipe(file, chunk) : read_bytes(file);
        ASSERT_EQ(read.failure(), layout.failure);
        if (layout.failure != 0) continue;
        EXPECT_EQ(read.type(), padded(layout.type));
        EXPECT_EQ(read.grade_case.grade_length, 600);
      }
    }
  }
}

TEST(Lines, BlankLinesToTheEndAreEndOfFile) {
  for (std::size_t length : {1, 16, 65535, 65536, 65537}) {
    SCOPED_TRACE(length);
    EXPECT_EQ(read_bytes(empty_lines(length) + "  \t ").failure(), 24);
    EXPECT_EQ(read_bytes("TWO\n" + empty_lines(length)).failure(), 24);
    EXPECT_EQ(read_through_pipe("TWO\n" + empty_lines(length) + " ", 4093).failure(), 24);
  }
}

// A terminal or a pipe gives a line when it is complete and no byte more:
// the read must end without waiting for what follows the last line it
// needs, however that line ends.
TEST(Lines, ReadWaitsForNoByteAfterTheLastLineItNeeds) {
  for (const std::string file :
       {"TWO\n80 4 600\n", "TWO\r\n80 4 600\r\n", "TWO\n80\n4\n600\n", "\x1A\x1A\n80 4 600\n",
        "\x1A\r\r\n80 4 600\n", "'TW\n\nO'\n80 4 600\n"}) {
    SCOPED_TRACE(file);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    ASSERT_EQ(write(ends[1], file.data(), file.size()), static_cast<ssize_t>(file.size()));
    // The writing end stays open until the read is over; a read that waited
    // for more would never end, so a watchdog closes it after a while.
    std::atomic<bool> read_over{false}, closed_by_watchdog{false};
    std::thread watchdog([&] {
      for (int i = 0; i < 300 && !read_over; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      closed_by_watchdog = !read_over;
      close(ends[1]);
    });
    const ReadOutcome read = read_from_fd(ends[0]);
    read_over = true;
    watchdog.join();
    close(ends[0]);
    EXPECT_FALSE(closed_by_watchdog);
    ASSERT_EQ(read.failure(), 0);
    EXPECT_EQ(read.grade_case.grade_length, 600);
  }
}

TEST(Lines, ReadRefusedPassesSystemError) {
  const int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  const ReadOutcome read = read_from_fd(directory);
  close(directory);
  ASSERT_TRUE(read.ended.has_value());
  EXPECT_EQ(read.ended->number, ErrorNumber::read_error);
  EXPECT_EQ(read.ended->file_number, input_file_number);
  EXPECT_EQ(read.ended->file_path, test_path);
  EXPECT_EQ(read.ended->system_error, EISDIR);
}

// ---------------------------------------------------------------------------
// Shapes of input, each read whole, through a pipe in small pieces, and with
// the file's reads ending after every byte in turn. Runs of blanks, empty
// lines, zeros and digits are passed over in bulk, sixteen and sixty-four
// bytes at a time, so each run here is longer than that.

// A socket that keeps message boundaries: each read() returns exactly one
// of the given pieces, so the reader's reads end exactly where chosen.
class SplitReads {
 public:
  SplitReads(const std::string& bytes, std::vector<std::size_t> cuts) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
    read_end_ = ends[0];
    writer_ = std::thread([bytes, cuts, end = ends[1]] {
      std::size_t at = 0;
      for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t next = i < cuts.size() ? cuts[i] : bytes.size();
        if (next > at && send(end, bytes.data() + at, next - at, MSG_NOSIGNAL) < 0) break;
        at = next;
      }
      close(end);
    });
  }
  ~SplitReads() {
    close(read_end_);
    writer_.join();
  }
  SplitReads(const SplitReads&) = delete;
  SplitReads& operator=(const SplitReads&) = delete;
  int read_end() const { return read_end_; }

 private:
  int read_end_ = -1;
  std::thread writer_;
};

ReadOutcome read_split(const std::string& bytes, std::vector<std::size_t> cuts) {
  const SplitReads split(bytes, std::move(cuts));
  return read_from_fd(split.read_end());
}

struct Shape {
  const char* name;
  std::string file;
  int failure;  // 0: read, then the type and three values
  std::string type = {};
  float entry_speed = 0, grade = 0, grade_length = 0;
};
void PrintTo(const Shape& c, std::ostream* out) { *out << c.name; }

std::string times(std::size_t count, const std::string& piece) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

const std::string zeros(100, '0');

class Shapes : public testing::TestWithParam<Shape> {
 protected:
  static void expect_read(const ReadOutcome& read, const Shape& c) {
    ASSERT_EQ(read.failure(), c.failure);
    if (c.failure != 0) return;
    EXPECT_EQ(read.type(), c.type);
    EXPECT_EQ(read.grade_case.entry_speed, c.entry_speed);
    EXPECT_EQ(read.grade_case.grade, c.grade);
    EXPECT_EQ(read.grade_case.grade_length, c.grade_length);
  }
};

TEST_P(Shapes, WholeInPiecesAndSplitAnywhereReadTheSame) {
  const Shape& c = GetParam();
  {
    SCOPED_TRACE("whole");
    expect_read(read_bytes(c.file), c);
  }
  for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{61}}) {
    SCOPED_TRACE("through a pipe in pieces of " + std::to_string(piece));
    expect_read(read_through_pipe(c.file, piece), c);
  }
  for (std::size_t cut = 1; cut < c.file.size(); ++cut) {
    SCOPED_TRACE("reads split after byte " + std::to_string(cut));
    expect_read(read_split(c.file, {cut}), c);
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
  std::vector<std::size_t> every_byte;
  for (std::size_t cut = 1; cut < c.file.size(); ++cut) every_byte.push_back(cut);
  SCOPED_TRACE("a read for every byte");
  expect_read(read_split(c.file, every_byte), c);
}

INSTANTIATE_TEST_SUITE_P(
    Read, Shapes,
    testing::Values(
        Shape{"Typical", "TWO\r\n80 4 600\r\n", 0, padded("TWO"), 80, 4, 600},
        Shape{"BlanksAndTabsInsideLines",
              std::string(100, ' ') + "TWO" + std::string(100, '\t') + "x\n80" + times(50, " \t") +
                  "4" + std::string(100, ' ') + "\n600\n",
              0, padded("TWO"), 80, 4, 600},
        Shape{
            "BlankAndEmptyLines",
            times(50, "\r\n") + times(50, "\n") + "TWO\r\n" + times(30, " \t\r\n") + "80 4 600\r\n",
            0, padded("TWO"), 80, 4, 600},
        Shape{"IgnoredTextAfterTheType",
              "TWO " + std::string(100, 'x') + "\r\n80 4 600 " + std::string(100, 'y') + "\r\n", 0,
              padded("TWO"), 80, 4, 600},
        Shape{"QuotedOverEmptyLines", "'TW" + times(100, "\n") + "O'\n80 4 600\n", 0, padded("TWO"),
              80, 4, 600},
        Shape{"QuotedOverEmptyCrLfLines", "'TW" + times(100, "\r\n") + "O'\r\n80 4 600\r\n", 0,
              padded("TWO"), 80, 4, 600},
        Shape{"QuotedOverLinesWithLoneCarriageReturn",
              "'T\r" + times(40, "\r\n") + "W" + times(40, "\n") + "'\n80 4 600\n", 0,
              padded("T\rW"), 80, 4, 600},
        Shape{"QuotedControlZLine", "'TW" + times(40, "\r\n") + "\x1A\r\nO'\r\n80 4 600\r\n", 24},
        Shape{"LeadingZeros", "TWO\n" + zeros + "80 0." + zeros + "4E101 -" + zeros + "600\n", 0,
              padded("TWO"), 80, 4, -600},
        Shape{"TrailingZeros",
              "TWO\n8" + zeros + "E-99 4." + zeros + " 6" + zeros + "." + zeros + "D-98\n", 0,
              padded("TWO"), 80, 4, 600},
        Shape{"ExponentZeros",
              "TWO\n8E" + zeros + "1 4D+" + zeros + " 6E-" + zeros + "0" + "+" + zeros + "2\n", 64,
              padded("TWO"), 80, 4},
        Shape{"ExponentZerosAccepted",
              "TWO\n8E" + zeros + "1 4D+" + zeros + " 6" + "+" + zeros + "2\n", 0, padded("TWO"),
              80, 4, 600},
        Shape{"ZerosBeforeRepeatCount", "TWO\n" + zeros + "3*" + zeros + "7\n", 0, padded("TWO"), 7,
              7, 7},
        Shape{"ZerosBeforeRepeatedType", zeros + "1*'TWO'\n80 4 600\n", 0, padded("TWO"), 80, 4,
              600},
        Shape{"DigitsBeginTheType", "2" + zeros + "TWO\n80 4 600\n", 0, "2000000000", 80, 4, 600},
        Shape{"ZerosThenBadCharacter", "TWO\n80 4 " + zeros + "6\r\r\n", 59},
        Shape{"ZerosThenTooLarge", "TWO\n80 4 1" + zeros + "\n", 64},
        Shape{"ZerosThenTooFew", "TWO\n80\n\n" + zeros + "\n", 24},
        Shape{"UnquotedTypeTooLong", "T" + std::string(2049, '0') + "\n80 4 600\n", 59}),
    [](const testing::TestParamInfo<Shape>& shape) { return std::string(shape.param.name); });

// The memory bound: a line of a billion bytes costs nothing to pass over,
// and one that reaches the record length ends the run however it goes on.
// A sparse file, so nothing is written.
class SparseFile {
 public:
  // `size` bytes of NUL, but `head` at the start and `tail` at the end.
  explicit SparseFile(off_t size, const std::string& head = "", const std::string& tail = "") {
    fd_ = memfd_create("sparse", MFD_CLOEXEC);
    if (fd_ < 0 || ftruncate(fd_, size) != 0) std::abort();
    const off_t tail_at = size - static_cast<off_t>(tail.size());
    if (pwrite(fd_, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()) ||
        pwrite(fd_, tail.data(), tail.size(), tail_at) != static_cast<ssize_t>(tail.size()))
      std::abort();
  }
  ~SparseFile() { close(fd_); }
  SparseFile(const SparseFile&) = delete;
  SparseFile& operator=(const SparseFile&) = delete;
  ReadOutcome read() const {
    lseek(fd_, 0, SEEK_SET);
    return read_from_fd(fd_);
  }

 private:
  int fd_ = -1;
};

TEST(Lines, RecordLengthEndsALineOfNulBytes) {
  constexpr off_t limit = static_cast<off_t>(max_record_length);
  // The NUL byte ends an unquoted type at once; the rest of the line is
  // passed over, so the file's end comes first: no line for the numbers.
  EXPECT_EQ(SparseFile(limit - 1).read().failure(), 24);
  // A line feed as its last byte: the line takes the record length exactly.
  EXPECT_EQ(SparseFile(limit, "", "\n").read().failure(), 24);
  // One byte more, wherever the line ends or the read is.
  EXPECT_EQ(SparseFile(limit + 1).read().failure(), 22);
  EXPECT_EQ(SparseFile(limit + 1, "", "\n").read().failure(), 22);
  // The type line is passed over past the type, the number line is not
  // read past the last number.
  EXPECT_EQ(SparseFile(limit + 10, "TWO", "\n80 4 600\n").read().failure(), 22);
  EXPECT_EQ(SparseFile(limit + 1, "TWO\n80 4 600\n").read().failure(), 0);
  // What is found wrong before the record length comes first.
  EXPECT_EQ(SparseFile(limit + 1, "TWO\n80 4 ").read().failure(), 59);
}

// Plain integers of up to 15 digits are read without the number scanner;
// whatever their digits and whatever follows them, they must store what the
// scanner's conversion gives.
TEST(SecondRead, PlainIntegersStoreWhatTheConversionGives) {
  std::mt19937_64 random(13);
  const auto bits = [](float value) {
    std::uint32_t b = 0;
    std::memcpy(&b, &value, sizeof b);
    return b;
  };
  const char* const ends[] = {" ", ",", "\t", "/", "\n", "\r\n", ")", "*2 ", ".5 ", "E1 ", "x "};
  for (int i = 0; i < 5'000; ++i) {
    std::string tokens[3];
    std::string line;
    for (std::string& token : tokens) {
      const int length = 1 + static_cast<int>(random() % 20);
      for (int d = 0; d < length; ++d)
        token += static_cast<char>('0' + (random() % 3 == 0 ? 0 : random() % 10));
      line += token + (&token == &tokens[2] ? "\n" : " ");
    }
    const ReadOutcome read = read_bytes("TWO\n" + line);
    ASSERT_EQ(read.failure(), 0) << line;
    const float stored[] = {read.grade_case.entry_speed, read.grade_case.grade,
                            read.grade_case.grade_length};
    for (int t = 0; t < 3; ++t) {
      const NumberResult converted = convert_number(tokens[t]);
      ASSERT_EQ(converted.failure, NumberFailure::none) << tokens[t];
      ASSERT_EQ(bits(stored[t]), bits(converted.value)) << tokens[t];
    }
    // What follows decides whether the digits are a plain integer at all.
    const std::string& end = ends[random() % std::size(ends)];
    const std::string file = "TWO\n" + tokens[0] + end + " 4 600\n";
    const ReadOutcome general = read_bytes(file);
    const ReadOutcome in_pieces = read_split(file, {5 + tokens[0].size()});
    ASSERT_EQ(general.failure(), in_pieces.failure()) << file;
    ASSERT_EQ(bits(general.grade_case.entry_speed), bits(in_pieces.grade_case.entry_speed)) << file;
  }
}

}  // namespace
