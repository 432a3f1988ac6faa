// A second run started in the folder of a run that is still writing its
// report (slowly, under the tracer): the second is refused before it writes
// anything, and the first report comes out whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "fault_run.h"
#include "report_shape.h"

namespace {

// Polls until the run in `dir` has written the first line of its report.
bool first_line_written(const ScratchDir& dir) {
  const std::string first_line = standard_report.front() + "\r\n";
  for (int tries = 0; tries < 5000; ++tries) {
    if (dir.exists("result.txt") && dir.read("result.txt").rfind(first_line, 0) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(SecondRunInTheFolder, IsRefusedWhileTheFirstWrites) {
  ScratchDir dir;
  dir.write("input.txt", standard_case);
  RunningGradecheck first(dir.path(),
                          fault_options({"GRADECHECK_FAULT_DELAY_MS=100"}, dir.file("fault.log")));
  ASSERT_TRUE(first_line_written(dir));

  // The user changes the case and starts again while the first still writes.
  const std::string second_case = "FREEWAY\r\n100 3 500\r\n";
  dir.write("input.txt", second_case);
  const RunOutcome second = run_gradecheck(dir.path());
  EXPECT_EQ(second.exit_status, 30);
  const EndingSeen ending = ending_of(second.standard_error);
  EXPECT_EQ(ending.diagnostic, severe_line(30, 6, dir.file("result.txt")));
  EXPECT_EQ(ending.lines_above, std::vector<std::string>{system_error_line(EWOULDBLOCK)});

  const RunOutcome outcome = first.wait();
  EXPECT_EQ(outcome.exit_status, 0);
  std::vector<std::string> lines;
  ASSERT_TRUE(split_whole_lines(dir.read("result.txt"), lines)) << dir.read("result.txt");
  EXPECT_EQ(lines, standard_report);
  EXPECT_EQ(dir.read("input.txt"), second_case);
}

}  // namespace
