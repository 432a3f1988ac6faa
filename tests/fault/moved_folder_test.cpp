// A folder renamed while its run is under way, and a new folder of the same
// name put in its place with a case of its own: the run goes on in the
// folder it started in, which is where its report lands, and the new folder
// is left alone. The tracer holds the open of each file so the test can
// move the folder right then.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "fault_run.h"
#include "report_shape.h"

namespace {

bool fired(const std::string& log_path) {
  for (const std::string& line : read_fault_log(log_path))
    if (line.rfind("fired ", 0) == 0) return true;
  return false;
}

TEST(FolderMovedDuringARun, TheReportLandsBesideTheInputItWasMadeFrom) {
  const std::string other_case = "MULTI\r\n100 3 800\r\n";
  for (const char* held : {"open:1:pause:input", "open:1:pause:result"}) {
    SCOPED_TRACE(held);
    ScratchDir parent;
    const std::string folder = parent.file("station");
    const std::string moved = parent.file("moved");
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    parent.write("station/input.txt", standard_case);
    const std::string log_path = parent.file("fault.log");
    RunOptions options = fault_options(
        {std::string("GRADECHECK_FAULT=") + held, "GRADECHECK_FAULT_PAUSE_MS=1000"}, log_path);
    RunningGradecheck run(folder, options);
    for (int tries = 0; tries < 500 && !fired(log_path); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(fired(log_path));
    ASSERT_EQ(std::rename(folder.c_str(), moved.c_str()), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    parent.write("station/input.txt", other_case);
    const RunOutcome outcome = run.wait();
    EXPECT_EQ(outcome.exit_status, 0) << outcome.standard_error;
    std::vector<std::string> lines;
    ASSERT_TRUE(split_whole_lines(parent.read("moved/result.txt"), lines));
    EXPECT_EQ(lines, standard_report);
    EXPECT_FALSE(parent.exists("station/result.txt"));
    EXPECT_EQ(parent.read("station/input.txt"), other_case);
  }
}

}  // namespace
