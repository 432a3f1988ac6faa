// What the endings of a run write on standard error, for tests of whole
// runs: each diagnostic line made in one place, and the checks of a whole
// standard error against them.
#ifndef GRADECHECK_TESTS_SUPPORT_EXPECTED_ENDINGS_H_
#define GRADECHECK_TESTS_SUPPORT_EXPECTED_ENDINGS_H_

#include <optional>
#include <string>
#include <vector>

#include "gradecheck_run.h"

// "gradecheck: severe (N): <message of N>, unit U, file PATH".
std::string severe_line(int number, int unit, const std::string& path);
// "gradecheck: error (200): program aborting due to NAME event".
std::string event_line(const std::string& event_name);
// "gradecheck: <text of the errno>".
std::string system_error_line(int error);

// The first line of a traceback.
extern const std::string traceback_header;

// A frame line of a traceback: image, a 16-digit PC, routine, line and
// source, in columns of 18, 18, 24 and 10 characters (wider when a value
// needs it).
struct FrameLine {
  std::string image, routine;
};
std::optional<FrameLine> parse_frame(const std::string& line);

// Empty when lines[from] on are a traceback (its header, then at most 20
// frame lines), else what is wrong with them.
std::string traceback_fault(const std::vector<std::string>& lines, std::size_t from);

// A run that ended with a traceback, as a severe or math failure does:
// nothing on standard output; standard error in CR LF lines, `lines` first,
// then the traceback.
void expect_traceback_ending(const RunOutcome& outcome, const std::vector<std::string>& lines);

// Standard error read as the diagnostics of one ending.
struct EndingSeen {
  int endings = 0;                       // lines that open an ending
  std::vector<std::string> lines_above;  // lines before the first of them
  std::string diagnostic;                // the first of them
};
EndingSeen ending_of(const std::string& standard_error);

#endif  // GRADECHECK_TESTS_SUPPORT_EXPECTED_ENDINGS_H_
