// Running the real binaries with arguments and an input on standard input,
// in a chosen folder, and collecting what they leave. Started by
// posix_spawn, so runs may start from many threads at once (a fork from a
// threaded, sanitized test could hang in the child before its exec).
#ifndef GRADECHECK_TESTS_STUDY_STUDY_RUN_H_
#define GRADECHECK_TESTS_STUDY_STUDY_RUN_H_

#include <string>
#include <vector>

#include "gradecheck_run.h"

std::string gradestudy_binary();

// Runs `binary` with `arguments` in `directory` with `input` on its
// standard input and waits. Output streams are captured in files.
RunOutcome run_program(const std::string& binary, const std::vector<std::string>& arguments,
                       const std::string& input, const std::string& directory);

// gradestudy `arguments`, the same way.
RunOutcome run_gradestudy(const std::vector<std::string>& arguments, const std::string& input = "",
                          const std::string& directory = ".");

// The names in the folder at `path`, "." and ".." left out, sorted.
std::vector<std::string> folder_entries(const std::string& path);

// A file of the test's own fixtures.
std::string study_fixture(const std::string& name);

#endif  // GRADECHECK_TESTS_STUDY_STUDY_RUN_H_
