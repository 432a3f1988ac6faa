// Running the real gradestudy binary with arguments and an input on its
// standard input, in a chosen folder, and collecting what it leaves.
#ifndef GRADECHECK_TESTS_STUDY_STUDY_RUN_H_
#define GRADECHECK_TESTS_STUDY_STUDY_RUN_H_

#include <string>
#include <vector>

#include "gradecheck_run.h"

std::string gradestudy_binary();

// Runs gradestudy `arguments` in `directory` with `input` on its standard
// input and waits. Output streams are captured in files.
RunOutcome run_gradestudy(const std::vector<std::string>& arguments,
                          const std::string& input = "", const std::string& directory = ".");

// The folder of the test's own fixtures.
std::string study_fixture(const std::string& name);

#endif  // GRADECHECK_TESTS_STUDY_STUDY_RUN_H_
