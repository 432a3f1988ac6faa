// Whole runs over input files as people write them: the files that are read,
// every way reading one fails, and what the run leaves of both files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "gradecheck_run.h"

namespace {

const std::string echo_80_4_600 =
    "ENTRY SPEED=   80.0km/h\r\n"
    "Grade=   4.00%\r\n"
    "Grade Length=  600.0m\r\n";

const std::string earlier_report = "a report of an earlier run\r\n";

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(GRADECHECK_FIXTURES) + "/input/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_TRUE(in.good() || in.eof()) << name;
  return bytes.str();
}

// The name the diagnostics give the input file: the working directory as
// the run sees it, links resolved.
std::string input_path(const ScratchDir& dir) {
  char resolved[PATH_MAX];
  EXPECT_NE(realpath(dir.path().c_str(), resolved), nullptr);
  return std::string(resolved) + "/input.txt";
}

std::string diagnostic(int number, const std::string& message, const ScratchDir& dir) {
  return "gradecheck: severe (" + std::to_string(number) + "): " + message +
         ", unit 5, file " + input_path(dir) + "\r\n";
}

// Standard error of a severe failure: the diagnostic line, then the
// traceback under its header.
void expect_severe(const RunOutcome& outcome, const std::string& expected_start) {
  EXPECT_EQ(outcome.standard_output, "");
  const std::string& error = outcome.standard_error;
  ASSERT_EQ(error.substr(0, expected_start.size()), expected_start);
  EXPECT_EQ(error.substr(expected_start.size(), 5), "Image");
}

// ---------------------------------------------------------------------------

struct ReadCase {
  const char* fixture;
  std::string echo_lines;
};
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.fixture; }

class ReadInput : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadInput, EchoesTheCaseAndLeavesInputAsItWas) {
  const std::string input = fixture(GetParam().fixture);
  ASSERT_FALSE(input.empty());
  ScratchDir dir;
  dir.write("input.txt", input);
  const RunOutcome outcome = run_gradecheck(dir.path());
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.standard_error, "");
  EXPECT_EQ(dir.read("result.txt").substr(0, GetParam().echo_lines.size()),
            GetParam().echo_lines);
  EXPECT_EQ(dir.read("input.txt"), input);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReadInput,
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
  const char* message;
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

const char* const end_of_file = "end-of-file during read";
const char* const syntax = "list-directed I/O syntax error";
const char* const conversion = "input conversion error";

class ReadFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ReadFailure, EndsWithDiagnosticAndTouchesNeitherFile) {
  const FailureCase& c = GetParam();
  ScratchDir dir;
  dir.write("input.txt", c.input);
  dir.write("result.txt", earlier_report);
  const RunOutcome outcome = run_gradecheck(dir.path());
  EXPECT_EQ(outcome.exit_status, c.number);
  expect_severe(outcome, diagnostic(c.number, c.message, dir));
  EXPECT_EQ(dir.read("input.txt"), c.input);
  EXPECT_EQ(dir.read("result.txt"), earlier_report);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadFailure,
    testing::Values(
        FailureCase{"Empty", "", 24, end_of_file},
        FailureCase{"BlankLinesOnly", "\r\n \t \r\n\r\n", 24, end_of_file},
        FailureCase{"TypeOnly", "TWO\r\n", 24, end_of_file},
        FailureCase{"TooFewNumbers", "TWO\r\n80 4\r\n", 24, end_of_file},
        FailureCase{"ControlZBeforeNumbers", "TWO\r\n\x1A\r\n80 4 600\r\n", 24, end_of_file},
        FailureCase{"UnclosedQuote", "'TWO\r\n80 4 600\r\n", 24, end_of_file},
        FailureCase{"Semicolons", "TWO\r\n80;4;600\r\n", 59, syntax},
        FailureCase{"TwoCarriageReturns", "TWO\r\n80 4 600\r\r\n", 59, syntax},
        FailureCase{"TypeTooLong", std::string(2050, 'T') + "\r\n80 4 600\r\n", 59, syntax},
        FailureCase{"RepeatedUnquotedType", "2*TWO\r\n80 4 600\r\n", 59, syntax},
        FailureCase{"TooLarge", "TWO\r\n80 4 1E39\r\n", 64, conversion},
        FailureCase{"QuotedNumber", "TWO\r\n'80' 4 600\r\n", 64, conversion}));

// ---------------------------------------------------------------------------

TEST(InputFile, MissingIsCreatedEmptyAndEndsAtItsEnd) {
  ScratchDir dir;
  const RunOutcome outcome = run_gradecheck(dir.path());
  EXPECT_EQ(outcome.exit_status, 24);
  expect_severe(outcome, diagnostic(24, end_of_file, dir));
  ASSERT_TRUE(dir.exists("input.txt"));
  EXPECT_EQ(dir.read("input.txt"), "");
}

TEST(InputFile, ReadOnlyIsReadNormally) {
  ScratchDir dir;
  const std::string input = "TWO\r\n80 4 600\r\n";
  dir.write("input.txt", input);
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
  EXPECT_EQ(outcome.exit_status, 9);
  expect_severe(outcome, diagnostic(9, "permission to access file denied", dir));
  EXPECT_FALSE(dir.exists("result.txt"));
}

TEST(InputFile, RefusedReadShowsSystemError) {
  // Reading a process's own memory at address 0 fails with EIO.
  ScratchDir dir;
  ASSERT_EQ(symlink("/proc/self/mem", dir.file("input.txt").c_str()), 0);
  dir.write("result.txt", earlier_report);
  const RunOutcome outcome = run_gradecheck(dir.path());
  EXPECT_EQ(outcome.exit_status, 39);
  expect_severe(outcome, "gradecheck: " + std::string(std::strerror(EIO)) + "\r\n" +
                             diagnostic(39, "error during read", dir));
  EXPECT_EQ(dir.read("result.txt"), earlier_report);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif

TEST(InputFile, LineBeyondMemoryIsTooLong) {
  if (address_sanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs no limit";
  // One line of a gigabyte of NUL bytes, held as a hole in the file, and
  // far less address space than that.
  ScratchDir dir;
  dir.write("input.txt", "");
  constexpr off_t line_length = off_t{1} << 30;
  ASSERT_EQ(truncate(dir.file("input.txt").c_str(), line_length), 0);
  dir.write("result.txt", earlier_report);
  RunOptions options;
  options.address_space_limit = 128L << 20;
  const RunOutcome outcome = run_gradecheck(dir.path(), options);
  EXPECT_EQ(outcome.exit_status, 22);
  expect_severe(outcome, diagnostic(22, "input record too long", dir));
  EXPECT_EQ(dir.read("result.txt"), earlier_report);
  struct stat status {};
  ASSERT_EQ(stat(dir.file("input.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_size, line_length);
}

}  // namespace
