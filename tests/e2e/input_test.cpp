// Whole runs over input files as people write them: the files that are read,
// every way reading one fails, and what the run leaves of both files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "expected_endings.h"
#include "gradecheck_run.h"
#include "sanitizer_build.h"

namespace {

// Each test fills a fresh scratch directory, runs the binary once in it, then checks the exit
// status, standard error and the bytes left in input.txt and result.txt. Two tables drive most
// runs: ReadInput holds fixtures that are read to a normal end, ReadFailure holds inputs that end
// with a diagnostic. Single tests after them cover inputs that need special setup, such as a
// directory, a link or a sparse file. Failing runs go through expect_input_failure, which checks
// status and diagnostic from one number.
const std::string echo_80_4_600 =
    "ENTRY SPEED=   80.0km/h\r\n"
    "Grade=   4.00%\r\n"
    "Grade Length=  600.0m\r\n";

// Planted in result.txt before a run that must fail. It resembles no line the program writes, so
// finding it unchanged shows that the run neither emptied nor wrote the report.
const std::string earlier_report = "a report of an earlier run\r\n";

std::string fixture(const std::string& name) {
  // Binary mode keeps carriage returns and control bytes as they are in the fixture, since those
  // bytes are part of what is tested.
  std::ifstream in(std::string(GRADECHECK_FIXTURES) + "/input/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // A file that did not open leaves the stream failed without end of file, which is caught here.
  // The failure is not fatal: the caller still gets a string, an empty one.
  EXPECT_TRUE(in.good() || in.eof()) << name;
  return bytes.str();
}

// The name the diagnostics give the input file: the working directory as
// the run sees it, links resolved.
std::string input_path(const ScratchDir& dir) {
  char resolved[PATH_MAX];
  // Resolves the directory alone. When input.txt is itself a link, the diagnostic is expected to
  // give the link's own name, not its target.
  EXPECT_NE(realpath(dir.path().c_str(), resolved), nullptr);
  return std::string(resolved) + "/input.txt";
}

// The run ended with diagnostic `number` for the input file, and its
// traceback.
void expect_input_failure(const RunOutcome& outcome, int number, const ScratchDir& dir) {
  // The diagnostic's number is also the exit status: number 24 expects status 24 and a severe line
  // numbered 24.
  EXPECT_EQ(outcome.exit_status, number);
  expect_traceback_ending(outcome, {severe_line(number, 5, input_path(dir))});
}

// ---------------------------------------------------------------------------

struct ReadCase {
  const char* fixture;
  std::string echo_lines;
};
// Must stay in the namespace of ReadCase, where GoogleTest finds it by argument lookup. The rows
// have no name generator, so this text is what tells a failing one apart.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.fixture; }

class ReadInput : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadInput, EchoesTheCaseAndLeavesInputAsItWas) {
  const std::string input = fixture(GetParam().fixture);
  // Stops on a fixture that could not be read; otherwise the run would be judged on an empty
  // input.
  ASSERT_FALSE(input.empty());
  ScratchDir dir;
  dir.write("input.txt", input);
  const RunOutcome outcome = run_gradecheck(dir.path());
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.standard_error, "");
  // Compares as many bytes as the echo has and leaves the computed lines to the outcome tests. A
  // shorter report fails the comparison too.
  EXPECT_EQ(dir.read("result.txt").substr(0, GetParam().echo_lines.size()), GetParam().echo_lines);
  EXPECT_EQ(dir.read("input.txt"), input);
}

// The first three rows lay out the same case differently and share one echo; the repeated row
// expects 80 in all three numbers.
INSTANTIATE_TEST_SUITE_P(Fixtures, ReadInput,
                         testing::Values(ReadCase{"dos_editor.txt", echo_80_4_600},
                                         ReadCase{"spread_out.txt", echo_80_4_600},
                                         ReadCase{"type_over_two_lines.txt", echo_80_4_600},
                                         ReadCase{"repeated.txt",
                                                  "ENTRY SPEED=   80.0km/h\r\n"
                                                  "Grade=  80.00%\r\n"
                                                  "Grade Length=   80.0m\r\n"}));

// ---------------------------------------------------------------------------

struct FailureCase {
  const char* name;
  std::string input;
  int number;
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// In the rows below, 24 means the input ended before the type and three numbers were complete, 59
// a malformed item, and 64 an item that does not convert to a number.
constexpr int end_of_file = 24;
constexpr int syntax = 59;
constexpr int conversion = 64;

class ReadFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ReadFailure, EndsWithDiagnosticAndTouchesNeitherFile) {
  const FailureCase& c = GetParam();
  ScratchDir dir;
  dir.write("input.txt", c.input);
  dir.write("result.txt", earlier_report);
  const RunOutcome outcome = run_gradecheck(dir.path());
  expect_input_failure(outcome, c.number, dir);
  EXPECT_EQ(dir.read("input.txt"), c.input);
  EXPECT_EQ(dir.read("result.txt"), earlier_report);
}

// Some rows sit just past a limit: 2050 characters is one more than a type may have, and 1E39
// exceeds the largest float, about 3.4E38. Control-Z ends the input although numbers follow it,
// and an unclosed quote takes the number line into the type, so both give 24.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadFailure,
    testing::Values(FailureCase{"Empty", "", end_of_file},
                    FailureCase{"BlankLinesOnly", "\r\n \t \r\n\r\n", end_of_file},
                    FailureCase{"TypeOnly", "TWO\r\n", end_of_file},
                    FailureCase{"TooFewNumbers", "TWO\r\n80 4\r\n", end_of_file},
                    FailureCase{"ControlZBeforeNumbers", "TWO\r\n\x1A\r\n80 4 600\r\n",
                                end_of_file},
                    FailureCase{"UnclosedQuote", "'TWO\r\n80 4 600\r\n", end_of_file},
                    FailureCase{"Semicolons", "TWO\r\n80;4;600\r\n", syntax},
                    FailureCase{"TwoCarriageReturns", "TWO\r\n80 4 600\r\r\n", syntax},
                    FailureCase{"TypeTooLong", std::string(2050, 'T') + "\r\n80 4 600\r\n", syntax},
                    FailureCase{"RepeatedUnquotedType", "2*TWO\r\n80 4 600\r\n", syntax},
                    FailureCase{"TooLarge", "TWO\r\n80 4 1E39\r\n", conversion},
                    FailureCase{"QuotedNumber", "TWO\r\n'80' 4 600\r\n", conversion}));

// ---------------------------------------------------------------------------

TEST(InputFile, MissingIsCreatedEmptyAndEndsAtItsEnd) {
  ScratchDir dir;
  const RunOutcome outcome = run_gradecheck(dir.path());
  expect_input_failure(outcome, end_of_file, dir);
  ASSERT_TRUE(dir.exists("input.txt"));
  EXPECT_EQ(dir.read("input.txt"), "");
  EXPECT_EQ(dir.read("result.txt"), "");
}

TEST(InputFile, ReadOnlyIsReadNormally) {
  ScratchDir dir;
  const std::string input = "TWO\r\n80 4 600\r\n";
  dir.write("input.txt", input);
  // The mode alone would not do, as root ignores it; the unprivileged user below makes it count.
  ASSERT_EQ(chmod(dir.file("input.txt").c_str(), 0444), 0);
  RunOptions options;
  options.as_unprivileged_user = true;  // root would open it for writing
  const RunOutcome outcome = run_gradecheck(dir.path(), options);
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.standard_error, "");
  EXPECT_EQ(dir.read("result.txt").substr(0, echo_80_4_600.size()), echo_80_4_600);
  EXPECT_EQ(dir.read("input.txt"), input);
}

TEST(InputFile, DirectoryIsRefusedBeforeResultIsConnected) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.file("input.txt").c_str(), 0755), 0);
  const RunOutcome outcome = run_gradecheck(dir.path());
  expect_input_failure(outcome, 9, dir);
  // The missing file above still leads to a result.txt, so its absence here shows that input.txt
  // is connected first.
  EXPECT_FALSE(dir.exists("result.txt"));
}

TEST(InputFile, RefusedReadShowsSystemError) {
  // Reading a process's own memory at address 0 fails with EIO.
  ScratchDir dir;
  // The link resolves in the process that opens it, so the run opens its own memory. The open
  // succeeds and the first read fails.
  ASSERT_EQ(symlink("/proc/self/mem", dir.file("input.txt").c_str()), 0);
  dir.write("result.txt", earlier_report);
  const RunOutcome outcome = run_gradecheck(dir.path());
  EXPECT_EQ(outcome.exit_status, 39);
  expect_traceback_ending(outcome, {system_error_line(EIO), severe_line(39, 5, input_path(dir))});
  EXPECT_EQ(dir.read("result.txt"), earlier_report);
}

TEST(InputFile, LineOfAGibibyteIsTooLongInLittleMemory) {
  if (address_sanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs no limit";
  // One line of a gibibyte of NUL bytes, held as a hole in the file, read
  // to the record limit with far less address space than that.
  ScratchDir dir;
  dir.write("input.txt", "");
  // Exactly 1,073,741,824 bytes with no line end. One byte fewer, as in the memory tests, ends
  // with 24 instead of 22.
  constexpr off_t line_length = off_t{1} << 30;
  ASSERT_EQ(truncate(dir.file("input.txt").c_str(), line_length), 0);
  dir.write("result.txt", earlier_report);
  RunOptions options;
  // 128 MiB, an eighth of the line, so a run that tried to hold the whole line would fail to
  // allocate it.
  options.address_space_limit = 128L << 20;
  const RunOutcome outcome = run_gradecheck(dir.path(), options);
  expect_input_failure(outcome, 22, dir);
  EXPECT_EQ(dir.read("result.txt"), earlier_report);
  // The size is checked rather than the content, which would bring a gibibyte into the test
  // itself.
  struct stat status {};
  ASSERT_EQ(stat(dir.file("input.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_size, line_length);
}

}  // namespace
