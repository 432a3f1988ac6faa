// A named output that the system refuses part way, for real: every command
// run with its file size limit (RLIMIT_FSIZE) below what it writes, and
// SIGXFSZ ignored so the write fails with EFBIG instead of killing it. The
// command must say so, end with status 2, leave the file it was to replace
// as it was and leave no temporary file behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "study_run.h"

namespace {

// One KiB: room for the messages on standard error (a file here too), not
// for any of the outputs below.
const std::string limited = "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"";

RunOutcome run_limited(const std::string& folder, const std::vector<std::string>& arguments,
                       const std::string& input = "") {
  std::vector<std::string> shell = {"-c", limited, gradestudy_binary()};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  return run_program("/bin/sh", shell, input, folder);
}

std::string many_cases() {
  std::string csv = "type,entry_speed,grade,grade_length\n";
  for (int i = 1; i <= 100; ++i) csv += "TWO,80,4," + std::to_string(10 * i) + "\n";
  return csv;
}

std::string long_profile() {
  std::string csv = "station,elevation\n";
  for (int i = 0; i <= 60; ++i)
    csv += std::to_string(100 * i) + "," + std::to_string(i % 2 * 3) + "\n";
  return csv;
}

TEST(OutputFault, AWriteBeyondTheFileSizeLimitFailsTheCommandAndKeepsTheOldFile) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;  // the output is "out"
    std::string input;                   // on standard input
  };
  const Case cases[] = {
      {"batch", {"batch", "-o", "out"}, many_cases()},
      {"speed chart",
       {"chart", "speed", "--type", "TWO", "--entry-speed", "80", "--grade", "4", "-o", "out"},
       ""},
      {"profile table",
       {"profile", "/dev/stdin", "--type", "TWO", "--entry-speed", "80", "-o", "out"},
       long_profile()},
  };
  for (const Case& c : cases) {
    const ScratchDir folder;
    folder.write("out", "an older file\n");
    const RunOutcome run = run_limited(folder.path(), c.arguments, c.input);
    EXPECT_EQ(run.exit_status, 2) << c.what;
    EXPECT_EQ(run.standard_error, "gradestudy: cannot write out: File too large\n") << c.what;
    EXPECT_EQ(run.standard_output, "") << c.what;
    EXPECT_EQ(folder.read("out"), "an older file\n") << c.what;
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"out"}) << c.what;
  }
}

// The same commands without the limit write their outputs whole, so the
// failures above are the limit's.
TEST(OutputFault, TheSameOutputsAreWrittenWithoutTheLimit) {
  const ScratchDir folder;
  const RunOutcome batch = run_gradestudy({"batch", "-o", "out"}, many_cases(), folder.path());
  ASSERT_EQ(batch.exit_status, 0) << batch.standard_error;
  EXPECT_GT(folder.read("out").size(), 1024u);
  const RunOutcome profile =
      run_gradestudy({"profile", "/dev/stdin", "--type", "TWO", "--entry-speed", "80", "-o", "out"},
                     long_profile(), folder.path());
  ASSERT_EQ(profile.exit_status, 0) << profile.standard_error;
  EXPECT_GT(folder.read("out").size(), 1024u);
  const RunOutcome chart = run_gradestudy(
      {"chart", "speed", "--type", "TWO", "--entry-speed", "80", "--grade", "4", "-o", "out"}, "",
      folder.path());
  ASSERT_EQ(chart.exit_status, 0) << chart.standard_error;
  EXPECT_GT(folder.read("out").size(), 1024u);
}

}  // namespace
