// Runs under the fault tracer, and reading what it saw.
#include "fault_run.h"

#include <gtest/gtest.h>

#include <fstream>

#include "report_shape.h"

namespace {

// The report a run of `input` without faults leaves, as CR LF lines; empty
// when it leaves anything else (the test of the standard case says so).
std::vector<std::string> complete_report_of(const std::string& input) {
  ScratchDir dir;
  dir.write("input.txt", input);
  run_gradecheck(dir.path());
  std::vector<std::string> lines;
  // Clearing drops whatever the split left behind, so a caller sees either a complete report or an
  // empty vector.
  if (!split_whole_lines(dir.read("result.txt"), lines)) lines.clear();
  return lines;
}

}  // namespace

const std::string standard_case = "TWO\r\n80 4 600\r\n";
// Runs the program during static initialization, before main. It has to stay below standard_case,
// since objects in one source file are initialized in the order they are defined.
const std::vector<std::string> standard_report = complete_report_of(standard_case);

// Each setting is a whole NAME=value string, such as GRADECHECK_FAULT=write:1:ENOSPC, and goes
// into the environment as it stands.
RunOptions fault_options(const std::vector<std::string>& settings, const std::string& log_path) {
  RunOptions options;
  options.run_under = GRADECHECK_FAULT_TRACER;
  options.environment.push_back("GRADECHECK_FAULT_LOG=" + log_path);
  for (const std::string& setting : settings) options.environment.push_back(setting);
  return options;
}

bool FaultRun::logged(const std::string& start) const { return count(start) > 0; }

int FaultRun::count(const std::string& start) const {
  int found = 0;
  // Matches by prefix, so "close result" counts both "close result 0" and "close result -1 5"; a
  // line shorter than the prefix never matches.
  for (const std::string& line : log)
    if (line.compare(0, start.size(), start) == 0) ++found;
  return found;
}

// A log that cannot be opened gives an empty vector, the same as a run that logged nothing.
std::vector<std::string> read_fault_log(const std::string& log_path) {
  std::vector<std::string> log;
  std::ifstream in(log_path);
  for (std::string line; std::getline(in, line);) log.push_back(line);
  return log;
}

FaultRun run_with_faults(const ScratchDir& dir, const std::vector<std::string>& settings,
                         const RunOptions& base) {
  const std::string log_path = dir.file("fault.log");
  RunOptions options = base;
  const RunOptions traced = fault_options(settings, log_path);
  // Replaces any run_under in base, while the environment of base is kept and added to.
  options.run_under = traced.run_under;
  for (const std::string& entry : traced.environment) options.environment.push_back(entry);
  FaultRun run;
  run.outcome = run_gradecheck(dir.path(), options);
  run.log = read_fault_log(log_path);
  return run;
}

void expect_files_closed_once(const FaultRun& run) {
  EXPECT_FALSE(run.logged("overlap")) << "a file was closed during a write";
  EXPECT_FALSE(run.logged("reclose")) << "a file was closed twice";
  EXPECT_FALSE(run.logged("open other")) << "another file was written";
  // At most one, not exactly one: a run whose open failed has no descriptor to close.
  EXPECT_LE(run.count("close input"), 1);
  EXPECT_LE(run.count("close result"), 1);
}
