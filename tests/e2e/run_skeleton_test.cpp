// Whole runs: what an empty case leaves behind.
#include <gtest/gtest.h>

#include "gradecheck_run.h"

// Starts the program in a fresh folder without input.txt: the run must create that file empty,
// then fail reading it with status 24, reported on standard error only.
TEST(Run, MissingInputIsCreatedEmptyAndEndsWithEndOfFile) {
  ScratchDir dir;
  const RunOutcome outcome = run_gradecheck(dir.path());
  EXPECT_EQ(outcome.exit_status, 24);
  EXPECT_EQ(outcome.standard_output, "");
  ASSERT_TRUE(dir.exists("input.txt"));
  EXPECT_EQ(dir.read("input.txt"), "");
  EXPECT_EQ(dir.read("result.txt"), "");
  const std::vector<std::string> lines = crlf_lines(outcome.standard_error);
  // Stops the test here on shorter output, since lines[0] and lines[1] are indexed below.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "gradecheck: severe (24): end-of-file during read, unit 5, file " +
                          dir.file("input.txt"));
  EXPECT_EQ(lines[1].substr(0, 5), "Image");
}
