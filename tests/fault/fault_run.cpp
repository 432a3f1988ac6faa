// Runs under the fault tracer, and reading what it saw.
#include "fault_run.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

const std::string standard_case = "TWO\r\n80 4 600\r\n";
const std::vector<std::string> standard_report = {
    "ENTRY SPEED=   80.0km/h",
    "Grade=   4.00%",
    "Grade Length=  600.0m",
    "    Crawl speed=   55.5",
    "     Speed will drop by 5km/h in   138.0 meters",
    "  Grade length of  600.0 m is >= critical length:  138.0 m",
    "    Grade is not level",
};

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
  for (const std::string& line : log)
    if (line.compare(0, start.size(), start) == 0) ++found;
  return found;
}

FaultRun run_with_faults(const ScratchDir& dir, const std::vector<std::string>& settings,
                         const RunOptions& base) {
  const std::string log_path = dir.file("fault.log");
  RunOptions options = base;
  const RunOptions traced = fault_options(settings, log_path);
  options.run_under = traced.run_under;
  for (const std::string& entry : traced.environment) options.environment.push_back(entry);
  FaultRun run;
  run.outcome = run_gradecheck(dir.path(), options);
  std::ifstream in(log_path);
  for (std::string line; std::getline(in, line);) run.log.push_back(line);
  return run;
}

EndingSeen ending_of(const std::string& standard_error) {
  EndingSeen seen;
  for (const std::string& line : crlf_lines(standard_error)) {
    const bool opens_ending = line.rfind("gradecheck: severe (", 0) == 0 ||
                              line.rfind("gradecheck: error (200)", 0) == 0 ||
                              line.rfind("run-time error M", 0) == 0;
    if (opens_ending && seen.endings++ == 0) seen.diagnostic = line;
    if (seen.endings == 0) seen.lines_above.push_back(line);
  }
  return seen;
}

std::string severe_line(int number, int unit, const std::string& path) {
  static const std::map<int, std::string> messages = {
      {9, "permission to access file denied"}, {22, "input record too long"},
      {24, "end-of-file during read"},         {28, "CLOSE error"},
      {29, "file not found"},                  {30, "open failure"},
      {38, "error during write"},              {39, "error during read"},
      {42, "no such device"},                  {43, "file name specification error"},
      {47, "write to READONLY file"},          {59, "list-directed I/O syntax error"},
      {64, "input conversion error"},
  };
  std::ostringstream line;
  line << "gradecheck: severe (" << number << "): " << messages.at(number) << ", unit " << unit
       << ", file " << path;
  return line.str();
}

std::string event_line(const std::string& event_name) {
  return "gradecheck: error (200): program aborting due to " + event_name + " event";
}

std::string system_error_line(int error) { return std::string("gradecheck: ") + std::strerror(error); }
