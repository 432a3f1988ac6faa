// gradecheck: decides whether an upgrade may be treated as level for heavy
// trucks. Reads the case from input.txt, writes the report to result.txt.
// The command line is not read.
#include "input/input_reader.h"
#include "process/console_events.h"
#include "process/file_path.h"
#include "process/numeric_environment.h"
#include "report/report_writer.h"
#include "run/grade_check.h"

namespace {

[[noreturn]] void run_grade_check() {
  set_numeric_environment();
  end_runs_on_math_failure();
  install_console_event_handler();

  // The input file comes first, so it exists even when the result file
  // cannot be connected. Both are named in the one working directory.
  const FilePath directory = working_directory();
  InputReader input = connect_input_file(directory);
  ReportWriter report = connect_result_file(directory);
  // Linked to each other, the two names may be one file: refused before the
  // report could overwrite the input.
  refuse_same_file(report.file, input.file());
  check_grade_case(input, report);
}

}  // namespace

int main() { run_grade_check(); }
