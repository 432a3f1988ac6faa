// Signals whose default action ends the process, and SIGKILL, sent by the
// tracer at the entry of a call: before the first line the earlier report
// stays whole; at a report line the signal ends the run as it ends any
// program, and the file holds whole lines of this run only; once an ending
// has begun, its message and status stand.
#include <gtest/gtest.h>
#include <signal.h>

#include "fault_run.h"
#include "report_shape.h"

namespace {

// Longer than the report, and each line longer than any report line, so a
// cut that did not happen shows.
std::string earlier_report() {
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += "an earlier report, line " + std::to_string(i) + " of a hundred, long\r\n";
  return text;
}

struct Terminating {
  const char* short_name;  // as the fault tracer names it
  int signal_number;
};

TEST(TerminatingSignalAtALine, EndsTheRunWithWholeLinesOfThisRunOnly) {
  const Terminating signals[] = {
      {"TERM", SIGTERM},     {"ALRM", SIGALRM}, {"USR1", SIGUSR1}, {"USR2", SIGUSR2},
      {"VTALRM", SIGVTALRM}, {"PROF", SIGPROF}, {"XCPU", SIGXCPU}, {"RTMIN", SIGRTMIN},
  };
  for (const Terminating& terminating : signals) {
    // The first line is cut behind; the fourth is not.
    for (std::size_t nth : {1u, 4u}) {
      SCOPED_TRACE(std::string(terminating.short_name) + " at write " + std::to_string(nth));
      ScratchDir dir;
      dir.write("input.txt", standard_case);
      dir.write("result.txt", earlier_report());
      const FaultRun run = run_with_faults(
          dir,
          {"GRADECHECK_FAULT_SIGNAL=write:" + std::to_string(nth) + ":" + terminating.short_name});
      ASSERT_TRUE(run.logged("fired "));
      EXPECT_EQ(run.outcome.signal, terminating.signal_number) << run.outcome.exit_status;
      EXPECT_EQ(run.outcome.standard_error, "");
      std::vector<std::string> lines;
      ASSERT_TRUE(split_whole_lines(dir.read("result.txt"), lines)) << dir.read("result.txt");
      EXPECT_EQ(lines, std::vector<std::string>(standard_report.begin(),
                                                standard_report.begin() + static_cast<long>(nth)));
      EXPECT_EQ(dir.read("input.txt"), standard_case);
    }
  }
}

// A report of another case, as a run leaves it.
const std::string earlier_run_report =
    "ENTRY SPEED=  100.0km/h\r\n"
    "Grade=   1.00%\r\n"
    "Grade Length=  500.0m\r\n"
    "    Crawl speed=   86.3\r\n"
    " R1 is negative, no solution\r\n";

// What a run ended by a kill may leave: the earlier report whole or its
// first line alone, or whole lines of this run only, a prefix of its report
// (none at all included), never new lines in front of old ones.
void expect_earlier_report_or_a_prefix(const ScratchDir& dir) {
  const std::string left = dir.read("result.txt");
  if (left == earlier_run_report || left == earlier_run_report.substr(0, 25)) return;
  std::vector<std::string> lines;
  ASSERT_TRUE(split_whole_lines(left, lines)) << left;
  ASSERT_LE(lines.size(), standard_report.size()) << left;
  EXPECT_EQ(lines,
            std::vector<std::string>(standard_report.begin(),
                                     standard_report.begin() + static_cast<long>(lines.size())));
}

// A signal held from the start of the run acts just before the first line:
// the earlier report stays whole, as it does for a console event.
TEST(TerminatingSignalBeforeTheFirstLine, EndsTheRunWithTheEarlierReportWhole) {
  const char* arrivals[] = {"read:1", "open:2"};
  const Terminating signals[] = {{"TERM", SIGTERM}, {"ALRM", SIGALRM}, {"USR1", SIGUSR1}};
  for (const char* arrival : arrivals) {
    for (const Terminating& terminating : signals) {
      SCOPED_TRACE(std::string(terminating.short_name) + " at " + arrival);
      ScratchDir dir;
      dir.write("input.txt", standard_case);
      dir.write("result.txt", earlier_report());
      const FaultRun run = run_with_faults(
          dir, {std::string("GRADECHECK_FAULT_SIGNAL=") + arrival + ":" + terminating.short_name});
      ASSERT_TRUE(run.logged("fired "));
      EXPECT_EQ(run.outcome.signal, terminating.signal_number) << run.outcome.exit_status;
      EXPECT_EQ(run.outcome.standard_error, "");
      EXPECT_EQ(dir.read("result.txt"), earlier_report());
      EXPECT_FALSE(run.logged("write result"));
    }
  }
}

// SIGKILL at the entry of each call on the result file, before the call is
// made: whatever instant the run dies, the file is never a mix.
TEST(KillAtAnyCall, LeavesTheEarlierReportOrWholeLinesOfThisRunOnly) {
  const char* calls[] = {"open:2",  "ftruncate:1", "write:1", "write:2",
                         "write:4", "write:7",     "close:1"};
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    ScratchDir dir;
    dir.write("input.txt", standard_case);
    dir.write("result.txt", earlier_run_report);
    const FaultRun run =
        run_with_faults(dir, {std::string("GRADECHECK_FAULT_SIGNAL=") + call + ":KILL"});
    ASSERT_TRUE(run.logged("fired "));
    EXPECT_EQ(run.outcome.signal, SIGKILL);
    expect_earlier_report_or_a_prefix(dir);
    EXPECT_EQ(dir.read("input.txt"), standard_case);
  }
}

struct AfterAnEnding {
  const char* name;
  std::string input;
  std::vector<std::string> settings;
  int exit_status;
  std::string first_diagnostic;  // the start of standard error's first line
};

// Once an ending has begun, a signal that arrives, or arrived while it was
// held, changes neither its message nor its status.
TEST(TerminatingSignalAndAnEnding, TheEndingsMessageAndStatusStand) {
  const AfterAnEnding cases[] = {
      {"held while the input is read, then a syntax error",
       "TWO\n80;4;600\n",
       {"GRADECHECK_FAULT_SIGNAL=read:1:TERM"},
       59,
       "gradecheck: severe (59)"},
      {"held while the input is read, then control-C",
       standard_case,
       {"GRADECHECK_FAULT_READ_BYTES=2", "GRADECHECK_FAULT_SIGNAL=read:1:TERM,read:3:INT"},
       130,
       "gradecheck: error (200): program aborting due to control-C event"},
      {"during the closing of a math failure",
       "MULTI\n80 -3000 600\n",
       {"GRADECHECK_FAULT_SIGNAL=close:1:TERM"},
       3,
       ""},
      {"during the closing of a refused write",
       standard_case,
       {"GRADECHECK_FAULT=write:3:ENOSPC", "GRADECHECK_FAULT_SIGNAL=close:1:USR1"},
       38,
       "gradecheck: No space left on device"},
  };
  for (const AfterAnEnding& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("input.txt", c.input);
    const FaultRun run = run_with_faults(dir, c.settings);
    ASSERT_TRUE(run.logged("fired "));
    EXPECT_EQ(run.outcome.signal, 0);
    EXPECT_EQ(run.outcome.exit_status, c.exit_status);
    const std::string& error = run.outcome.standard_error;
    EXPECT_EQ(error.substr(0, c.first_diagnostic.size()), c.first_diagnostic) << error;
    expect_files_closed_once(run);
  }
}

TEST(TerminatingSignalAtALine, TheCallerIgnoredStaysIgnored) {
  ScratchDir dir;
  dir.write("input.txt", standard_case);
  RunOptions options;
  options.ignored_signals = {SIGTERM};
  const FaultRun run = run_with_faults(dir, {"GRADECHECK_FAULT_SIGNAL=write:1:TERM"}, options);
  ASSERT_TRUE(run.logged("fired "));
  EXPECT_EQ(run.outcome.signal, 0);
  EXPECT_EQ(run.outcome.exit_status, 0);
  std::vector<std::string> lines;
  ASSERT_TRUE(split_whole_lines(dir.read("result.txt"), lines));
  EXPECT_EQ(lines, standard_report);
}

}  // namespace
