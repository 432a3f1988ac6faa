// Runs of the real program under the fault tracer (fault_tracer.cpp), and
// what a test reads back from them: the tracer's log of the calls it saw.
// The lines of the endings are in expected_endings.h.
#ifndef GRADECHECK_TESTS_FAULT_FAULT_RUN_H_
#define GRADECHECK_TESTS_FAULT_FAULT_RUN_H_

#include <string>
#include <vector>

#include "expected_endings.h"
#include "gradecheck_run.h"

// The two-line case every fault test runs, and the report lines a complete
// run of it leaves. Those come from one run of the real program without
// faults, made as the test program starts: a faulted run is compared with
// the same case run whole, so the fault tests hold whatever the model's
// figures are (the end-to-end tests pin those).
extern const std::string standard_case;
extern const std::vector<std::string> standard_report;

// Run options that start the run under the tracer with `settings` (NAME=value
// entries such as "GRADECHECK_FAULT=write:3:ENOSPC"), logging to `log_path`.
// The tracer passes signals on and ends as the program did.
RunOptions fault_options(const std::vector<std::string>& settings, const std::string& log_path);

struct FaultRun {
  RunOutcome outcome;
  std::vector<std::string> log;                 // one entry per line the tracer logged
  bool logged(const std::string& start) const;  // a log line starts so
  int count(const std::string& start) const;
};

// Runs in `dir` under the tracer; the log lives beside the run's files,
// under a name the tracer does not watch.
FaultRun run_with_faults(const ScratchDir& dir, const std::vector<std::string>& settings,
                         const RunOptions& base = {});

// The lines of a tracer's log (what the tests of a run in the background
// read once it has ended).
std::vector<std::string> read_fault_log(const std::string& log_path);

// Checks the log for what no ending may do to the files: close one during
// a write or twice, or open any other file for writing.
void expect_files_closed_once(const FaultRun& run);

#endif  // GRADECHECK_TESTS_FAULT_FAULT_RUN_H_
