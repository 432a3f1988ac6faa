// The whole-or-nothing output file against the real file system: a commit
// replaces the file at once, anything else leaves the folder as it was.
#include "study/common/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gradecheck_run.h"
#include "study/common/study_error.h"

namespace {

namespace fs = std::filesystem;

std::size_t entries(const std::string& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(OutputFile, ACommitWritesTheWholeFileAndNothingElse) {
  ScratchDir dir;
  {
    OutputFile out = OutputFile::named(dir.file("chart.svg"));
    out.write("first ");
    out.buffer() += std::string(3 << 20, 'x');  // past the flush size
    out.flush_if_full();
    EXPECT_FALSE(dir.exists("chart.svg")) << "the name is taken only on commit";
    out.write("last");
    out.commit();
  }
  EXPECT_EQ(dir.read("chart.svg"), "first " + std::string(3 << 20, 'x') + "last");
  EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(OutputFile, WithoutACommitTheOldFileStaysAndNoTemporaryIsLeft) {
  ScratchDir dir;
  dir.write("out.csv", "old");
  {
    OutputFile out = OutputFile::named(dir.file("out.csv"));
    out.buffer() += std::string(2 << 20, 'y');
    out.flush_if_full();  // some of it is on disk in the temporary file
    EXPECT_EQ(entries(dir.path()), 2u);
  }
  EXPECT_EQ(dir.read("out.csv"), "old");
  EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(OutputFile, ACommittedFileHasTheModeOfANewFile) {
  ScratchDir dir;
  const mode_t old_mask = ::umask(022);
  OutputFile out = OutputFile::named(dir.file("a.csv"));
  out.commit();
  ::umask(old_mask);
  struct stat status {};
  ASSERT_EQ(::stat(dir.file("a.csv").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST(OutputFile, AFolderThatIsNotThereIsNamedInTheError) {
  ScratchDir dir;
  const std::string path = dir.file("missing/out.csv");
  try {
    OutputFile::named(path);
    FAIL() << "no error";
  } catch (const StudyError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write " + path + ": No such file or directory");
    EXPECT_EQ(e.exit_status(), exit_failure);
  }
}

TEST(OutputFile, ANameThatIsAFolderFailsOnCommitAndLeavesNothing) {
  ScratchDir dir;
  fs::create_directory(dir.file("taken"));
  fs::create_directory(dir.file("taken/inside"));  // a full folder cannot be replaced
  OutputFile out = OutputFile::named(dir.file("taken"));
  out.write("bytes");
  EXPECT_THROW(out.commit(), StudyError);
  EXPECT_EQ(entries(dir.path()), 1u);
  EXPECT_TRUE(fs::is_directory(dir.file("taken/inside")));
}

// A full disk on demand: /dev/full refuses every write with ENOSPC. The
// output's temporary cannot live there, so the refusal is met through
// standard output pointed at it.
TEST(OutputFile, AFullDeviceIsReportedNotIgnored) {
  const int saved = ::dup(1);
  ASSERT_GE(saved, 0);
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  ::dup2(::fileno(full), 1);
  std::string message;
  try {
    OutputFile out = OutputFile::standard_output();
    out.write("bytes");
    out.commit();
  } catch (const StudyError& e) {
    message = e.what();
  }
  ::dup2(saved, 1);
  ::close(saved);
  std::fclose(full);
  EXPECT_EQ(message, "cannot write standard output: No space left on device");
}

TEST(OutputFile, ADashOrNothingIsStandardOutput) {
  EXPECT_EQ(OutputFile::for_option("").name(), "standard output");
  EXPECT_EQ(OutputFile::for_option("-").name(), "standard output");
}

}  // namespace
