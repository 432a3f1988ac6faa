// Fuzz target: any bytes as input.txt, taken through the whole run as the
// driver takes it (read, echo lines, the three model stages) with the report
// in a memory file and the endings turned into exceptions. Every run must end
// in one ending and leave whole report lines in one of the report orders.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "input/input_reader.h"
#include "model/crawl_speed.h"
#include "model/critical_length.h"
#include "model/speed_curve.h"
#include "report/report_writer.h"
#include "report_shape.h"
#include "run/model_math.h"
#include "run_ended.h"

namespace {

// The driver's steps; returns only if a stage fails to end the run.
void run_case(const ConnectedFile& input_file, const ConnectedFile& result_file) {
  InputReader input(input_file);
  ReportWriter report{result_file};
  GradeCase grade_case;
  read_grade_case(input, grade_case);
  write_line(report, ReportLine::entry_echo, grade_case.entry_speed);
  write_line(report, ReportLine::grade_echo, grade_case.grade);
  write_line(report, ReportLine::length_echo, grade_case.grade_length);
  const HighwayKind kind = match_highway_type(grade_case.highway_type);
  const float crawl_speed = crawl_speed_for(kind, grade_case.grade);
  check_crawl_margin(grade_case, crawl_speed, report);
  const SpeedCurve curve = speed_curve_for(kind, grade_case.grade);
  evaluate_critical_length(grade_case, curve, report);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  set_numeric_environment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFile input(input_file_number, "input.txt", data, size);
  MemoryFile result(result_file_number, "result.txt", nullptr, 0);
  RunEnded ending;
  try {
    run_case(input.file(), result.file());
    std::abort();  // evaluate_critical_length always ends the run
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
