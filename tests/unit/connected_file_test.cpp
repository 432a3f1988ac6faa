// The pure pieces of connecting a file: which diagnostic a refused open
// gives, and which name the diagnostics show.
#include "process/connected_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "folder_of_length.h"

namespace {

struct FailureRow {
  int error;
  ErrorNumber number;
  bool passes_system_error;
  bool retries_read_only;
};

// One refusal of each diagnostic; the edges of the two flags: the system's
// text shows only for refusals outside the table (EIO, not EMFILE), and
// only a refusal of access is retried for reading (EACCES, not EISDIR);
// and the rows no whole run shows. The other refusals are made for real, or
// by the fault tracer, in the end-to-end and fault tests, but EPERM and
// EROFS reach a diagnostic only when the retry fails as well, and EILSEQ
// (a name the file system cannot store) not at all.
TEST(ConnectionFailure, EachRefusalSelectsItsDiagnostic) {
  const FailureRow rows[] = {
      {ENOENT, ErrorNumber::file_not_found, false, false},
      {EACCES, ErrorNumber::permission_denied, false, true},
      {EPERM, ErrorNumber::permission_denied, false, true},
      {EROFS, ErrorNumber::permission_denied, false, true},
      {EISDIR, ErrorNumber::permission_denied, false, false},
      {EMFILE, ErrorNumber::open_failure, false, false},
      {ENXIO, ErrorNumber::no_such_device, false, false},
      {EILSEQ, ErrorNumber::file_name_error, false, false},
      {EIO, ErrorNumber::open_failure, true, false},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(strerrorname_np(row.error));
    const ConnectionFailure failure = connection_failure_for(row.error);
    EXPECT_EQ(failure.number, row.number);
    EXPECT_EQ(failure.passes_system_error, row.passes_system_error);
    EXPECT_EQ(open_retries_read_only(row.error), row.retries_read_only);
  }
}

// Works in a folder of a chosen path length for the length of a test, and
// returns to where the test started.
class DirectoryOfLength {
 public:
  explicit DirectoryOfLength(std::size_t length) : start_(std::filesystem::current_path()) {
    std::string pattern = "/tmp/gradecheck-unit-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    const std::string path = make_folder_of_length(root_, length);
    std::filesystem::current_path(path);
    path_ = path;
  }
  ~DirectoryOfLength() {
    std::filesystem::current_path(start_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::filesystem::path start_;
  std::string root_;
  std::string path_;
};

struct PathRow {
  std::size_t directory_length;
  const char* name;
  bool full;  // whether the full path is given, else the plain name
};

TEST(FullPath, LongerThan256CharactersGivesThePlainName) {
  const PathRow rows[] = {
      // Directory, a slash and the name: 256 characters is still a path.
      {245, "input.txt", true},
      {246, "input.txt", true},
      {247, "input.txt", false},
      {245, "result.txt", true},
      {246, "result.txt", false},
      // A directory that itself fills the limit, or overflows it.
      {256, "input.txt", false},
      {257, "input.txt", false},
      {400, "input.txt", false},
  };
  for (const PathRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.directory_length) + " " + row.name);
    DirectoryOfLength directory(row.directory_length);
    ASSERT_EQ(directory.path().size(), row.directory_length);
    const std::string full = directory.path() + "/" + row.name;
    EXPECT_EQ(full_path_of(working_directory(), row.name).view(),
              row.full ? full : std::string(row.name));
  }
}

TEST(FullPath, RootDirectoryGetsNoDoubledSlash) {
  const std::filesystem::path start = std::filesystem::current_path();
  std::filesystem::current_path("/");
  const std::string path(full_path_of(working_directory(), "input.txt").view());
  std::filesystem::current_path(start);
  EXPECT_EQ(path, "/input.txt");
}

}  // namespace
