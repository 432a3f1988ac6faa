// Running the real gradestudy binary with arguments in a folder, its
// streams captured, for the whole-run tests of `gradestudy profile`.
#ifndef GRADECHECK_TESTS_STUDY_PROFILE_RUN_H_
#define GRADECHECK_TESTS_STUDY_PROFILE_RUN_H_

#include <string>
#include <vector>

struct StudyRun {
  int exit_status = -1;  // -1 when it did not exit normally
  std::string standard_output;
  std::string standard_error;
};

// gradestudy with `arguments`, in `directory`, standard input empty.
StudyRun run_gradestudy(const std::string& directory, const std::vector<std::string>& arguments);

// The fixture's path.
std::string profile_fixture(const std::string& name);

// The whole file, bytes.
std::string read_file(const std::string& path);

#endif  // GRADECHECK_TESTS_STUDY_PROFILE_RUN_H_
