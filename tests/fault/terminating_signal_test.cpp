// Signals whose default action ends the process, sent by the tracer at the
// entry of a report line's write: the line and the cut behind it are never
// parted, the signal then ends the run as it ends any program, and the file
// holds whole lines of this run only.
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
          dir, {"GRADECHECK_FAULT_SIGNAL=write:" + std::to_string(nth) + ":" +
                terminating.short_name});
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
