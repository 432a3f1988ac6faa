// The one way a gradestudy command fails: a message for the user and the
// exit status it ends with. main() writes "gradestudy: <what>" to standard
// error and exits with the status; commands and modules only throw.
#ifndef GRADECHECK_STUDY_STUDY_ERROR_H_
#define GRADECHECK_STUDY_STUDY_ERROR_H_

#include <stdexcept>
#include <string>

// The exit statuses of gradestudy.
enum ExitStatus : int {
  exit_success = 0,
  exit_bad_rows = 1,  // the run finished, but some input rows could not be used
  exit_failure = 2,   // a usage error, an unreadable or unwritable file, bad input
};

class StudyError : public std::runtime_error {
 public:
  explicit StudyError(const std::string& what, int exit_status = exit_failure)
      : std::runtime_error(what), exit_status_(exit_status) {}
  int exit_status() const { return exit_status_; }

 private:
  int exit_status_;
};

// "<what>: <strerror(error_number)>", for failures of the operating system.
std::string with_system_error(const std::string& what, int error_number);

#endif  // GRADECHECK_STUDY_STUDY_ERROR_H_
