// Fuzz target: any bytes as input.txt, taken through the run's own steps
// (read, echo lines, the three model stages) with the report
// in a memory file and the endings turned into exceptions. Every run must end
// in one ending and leave whole report lines in one of the report orders.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "input/input_reader.h"
#include "process/numeric_environment.h"
#include "report/report_writer.h"
#include "report_shape.h"
#include "run/grade_check.h"
#include "run_ended.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  set_numeric_environment();
  end_runs_on_math_failure();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFile input(input_file_number, "input.txt", data, size);
  MemoryFile result(result_file_number, "result.txt", nullptr, 0);
  RunEnded ending;
  try {
    InputReader reader(input.file());
    ReportWriter report{result.file()};
    check_grade_case(reader, report);
  } catch (const RunEnded& ended) {
    ending = ended;
  }

  std::vector<std::string> lines;
  if (!split_whole_lines(result.content(), lines)) std::abort();
  const Sequence sequence = sequence_of(lines);
  switch (ending.how) {
    case RunEnded::How::stop:  // a complete report
      if (sequence != Sequence::complete) std::abort();
      break;
    case RunEnded::How::math:  // after the echo lines, before the last line
      if (sequence != Sequence::prefix || lines.size() < 3) std::abort();
      break;
    case RunEnded::How::fail:  // only the reader can fail on a memory file
      if (ending.file_number != input_file_number || !lines.empty()) std::abort();
      break;
  }
  return 0;
}
