// Runs of the real program under the fault tracer (fault_tracer.cpp), and
// what a test reads back from them: the tracer's log of the calls it saw and
// the shape of the ending on standard error.
#ifndef GRADECHECK_TESTS_FAULT_FAULT_RUN_H_
#define GRADECHECK_TESTS_FAULT_FAULT_RUN_H_

#include <string>
#include <vector>

#include "gradecheck_run.h"

// The two-line case every fault test runs, and the report a complete run of
// it leaves.
extern const std::string standard_case;
extern const std::vector<std::string> standard_report;

// Run options that start the run under the tracer with `settings` (NAME=value
// entries such as "GRADECHECK_FAULT=write:3:ENOSPC"), logging to `log_path`.
// The tracer passes signals on and ends as the program did.
RunOptions fault_options(const std::vector<std::string>& settings, const std::string& log_path);

struct FaultRun {
  RunOutcome outcome;
  std::vector<std::string> log;  // one entry per line the tracer logged
  bool logged(const std::string& start) const;  // a log line starts so
  int count(const std::string& start) const;
};

// Runs in `dir` under the tracer; the log lives beside the run's files,
// under a name the tracer does not watch.
FaultRun run_with_faults(const ScratchDir& dir, const std::vector<std::string>& settings,
                         const RunOptions& base = {});

// Standard error read as the diagnostics of one ending.
struct EndingSeen {
  int endings = 0;                       // lines that open an ending
  std::vector<std::string> lines_above;  // lines before the first of them
  std::string diagnostic;                // the first of them
};
EndingSeen ending_of(const std::string& standard_error);

// "gradecheck: severe (N): <message of N>, unit U, file PATH".
std::string severe_line(int number, int unit, const std::string& path);
// "gradecheck: error (200): program aborting due to NAME event".
std::string event_line(const std::string& event_name);
// "gradecheck: <text of the errno>".
std::string system_error_line(int error);

#endif  // GRADECHECK_TESTS_FAULT_FAULT_RUN_H_
