// Running the real gradecheck binary in a scratch folder and collecting
// what it leaves: exit status, both console streams and the folder's files.
#ifndef GRADECHECK_TESTS_SUPPORT_GRADECHECK_RUN_H_
#define GRADECHECK_TESTS_SUPPORT_GRADECHECK_RUN_H_

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// A fresh folder under the system's temporary directory, removed with all it
// holds when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;  // whole file, bytes
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

struct RunOptions {
  std::optional<long> open_files_limit;     // RLIMIT_NOFILE
  std::optional<long> address_space_limit;  // RLIMIT_AS, bytes
  std::optional<long> stack_limit;          // RLIMIT_STACK, bytes
  bool as_unprivileged_user = false;        // uid/gid 65534 when run as root
  std::vector<std::string> environment;     // NAME=value added to the run's
  std::vector<int> ignored_signals;         // left ignored, as nohup leaves SIGHUP
  std::vector<int> blocked_signals;         // left blocked in the signal mask
  std::string run_under;                    // a program that starts the binary
};

struct RunOutcome {
  int exit_status = -1;  // 0-255 when it exited
  int signal = 0;        // the signal that killed it, if one did
  std::string standard_output;
  std::string standard_error;
};

// The binary under test.
std::string gradecheck_binary();

// Runs gradecheck with `directory` as its working directory and waits.
RunOutcome run_gradecheck(const std::string& directory, const RunOptions& options = {});

// A run started in the background, for tests that act while it runs.
class RunningGradecheck {
 public:
  RunningGradecheck(const std::string& directory, const RunOptions& options = {});
  ~RunningGradecheck();
  pid_t pid() const { return pid_; }
  void send(int signal_number) const;
  RunOutcome wait();  // waits for the end and collects the streams

 private:
  pid_t pid_ = -1;
  std::string capture_dir_;
  bool waited_ = false;
};

// Splits a console stream into its CR LF lines (line ends removed).
std::vector<std::string> crlf_lines(const std::string& text);

#endif  // GRADECHECK_TESTS_SUPPORT_GRADECHECK_RUN_H_
