// fork/exec of the binary with its streams captured in files, so that a run
// that never reads them cannot block on a full pipe.
#include "gradecheck_run.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Runs the gradecheck binary in a child process, captures its output in files of a private
// temporary folder and reads them back after the child has ended. RunningGradecheck forks in its
// constructor, the child goes into exec_in_child and does not come back, and wait() reaps it
// before reading the captures; run_gradecheck does both steps in one call. Set-up failures in the
// child surface as exit statuses 250 to 254. ScratchDir manages a separate folder for a test's
// files, made by the same make_temp_dir.
extern char** environ;

namespace {

std::string make_temp_dir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the X characters in place, so the pattern
  // is a string of its own and afterwards holds the real path.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/gradecheck-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // Open to an unprivileged user too, for the runs that drop root.
  chmod(pattern.c_str(), 0777);
  return pattern;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The build tree may sit where only root can reach it (a home folder, say):
// a run that drops root gets a copy of the binary in a folder open to all,
// made once per test process.
struct ReachableCopy {
  ReachableCopy() : folder(make_temp_dir()), path(folder + "/gradecheck") {
    // Narrows the mode make_temp_dir set: other users can enter the folder and execute the copy,
    // but not replace it.
    chmod(folder.c_str(), 0755);
    std::filesystem::copy_file(gradecheck_binary(), path);
    chmod(path.c_str(), 0755);
  }
  ~ReachableCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  // Must stay declared before path, whose initializer reads it.
  std::string folder;
  std::string path;
};

// The copy is made on the first call and removed when the test process exits normally.
std::string binary_reachable_by_anyone() {
  static const ReachableCopy copy;
  return copy.path;
}

// The order of steps matters. The captures are opened before the working directory, limits and
// user change, so a relative capture path still resolves and root's access still applies. Limits
// come before the user change because raising a hard limit needs privilege.
[[noreturn]] void exec_in_child(const std::string& binary, const std::string& directory,
                                const RunOptions& options, const std::string& capture_dir) {
  const int null_in = open("/dev/null", O_RDONLY);
  const int out = open((capture_dir + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  const int err = open((capture_dir + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  // _exit skips static destructors; a plain exit here could delete the ReachableCopy folder the
  // parent still uses.
  if (null_in < 0 || out < 0 || err < 0) _exit(250);
  dup2(null_in, 0);
  dup2(out, 1);
  dup2(err, 2);
  // Nothing but the three streams goes along: a descriptor the test runner
  // left open would change what a low RLIMIT_NOFILE lets the run open.
  close_range(3, ~0u, 0);
  // Undo whatever the test runner blocked or ignored.
  sigset_t none;
  // The signal mask and ignored signals survive execve, so without this reset the run would
  // inherit the test runner's.
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s : {SIGINT, SIGQUIT, SIGHUP, SIGPIPE}) signal(s, SIG_DFL);
  // Comes after the defaults, so that a signal in both lists, such as SIGHUP, ends up ignored.
  for (int s : options.ignored_signals) signal(s, SIG_IGN);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int s : options.blocked_signals) sigaddset(&blocked, s);
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
  if (chdir(directory.c_str()) != 0) _exit(251);
  if (options.open_files_limit) {
    rlimit limit{static_cast<rlim_t>(*options.open_files_limit),
                 static_cast<rlim_t>(*options.open_files_limit)};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(252);
  }
  if (options.address_space_limit) {
    rlimit limit{static_cast<rlim_t>(*options.address_space_limit),
                 static_cast<rlim_t>(*options.address_space_limit)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(252);
  }
  if (options.stack_limit) {
    rlimit limit{static_cast<rlim_t>(*options.stack_limit),
                 static_cast<rlim_t>(*options.stack_limit)};
    if (setrlimit(RLIMIT_STACK, &limit) != 0) _exit(252);
  }
  if (options.as_unprivileged_user && geteuid() == 0) {
    // The user is changed last, since the two calls before it need root. A test process that is
    // not root skips this block and runs as itself.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(253);
  }
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  for (const std::string& extra : options.environment) environment.push_back(extra);
  std::vector<char*> envp;
  // Pointers are taken only once the list is complete, because a later push_back could move the
  // strings and leave them dangling.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  // With run_under set, that program is executed and the binary's path is its first argument.
  // execve does not search PATH, so run_under has to be a path.
  if (!options.run_under.empty()) argv.push_back(const_cast<char*>(options.run_under.c_str()));
  argv.push_back(const_cast<char*>(binary.c_str()));
  argv.push_back(nullptr);
  execve(argv[0], argv.data(), envp.data());
  _exit(254);
}

}  // namespace

ScratchDir::ScratchDir() : path_(make_temp_dir()) {}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Read-only files and folders left by a test must not stop the clean-up.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + file(name));
}

std::string ScratchDir::read(const std::string& name) const { return read_whole(file(name)); }

// lstat does not follow links, so a dangling symbolic link counts as existing.
bool ScratchDir::exists(const std::string& name) const {
  struct stat status {};
  return lstat(file(name).c_str(), &status) == 0;
}

std::string gradecheck_binary() { return GRADECHECK_BINARY; }

RunningGradecheck::RunningGradecheck(const std::string& directory, const RunOptions& options)
    : capture_dir_(make_temp_dir()) {
  // Chosen before the fork, so the copy is made in the parent and later runs can share it.
  const std::string binary = options.as_unprivileged_user && geteuid() == 0
                                 ? binary_reachable_by_anyone()
                                 : gradecheck_binary();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) exec_in_child(binary, directory, options, capture_dir_);
}

RunningGradecheck::~RunningGradecheck() {
  // A run nobody waited for is killed and reaped, so it neither outlives the test nor stays a
  // zombie. The pid_ > 0 test matters because kill with -1 would signal every process it may.
  if (!waited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(capture_dir_, ignored);
}

// Meant for use before wait(): once the child is reaped, its pid may belong to another process.
void RunningGradecheck::send(int signal_number) const { kill(pid_, signal_number); }

RunOutcome RunningGradecheck::wait() {
  int status = 0;
  // A signal handled in the test process can interrupt the wait, which is then simply repeated.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  waited_ = true;
  RunOutcome outcome;
  // Only one of the two fields changes: exit code 3 gives exit_status 3 and signal 0, while death
  // by SIGKILL leaves exit_status at -1 and sets signal to 9.
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.standard_output = read_whole(capture_dir_ + "/stdout");
  outcome.standard_error = read_whole(capture_dir_ + "/stderr");
  return outcome;
}

RunOutcome run_gradecheck(const std::string& directory, const RunOptions& options) {
  RunningGradecheck run(directory, options);
  return run.wait();
}

std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // An unterminated tail is kept as a last line, so "a\r\nb" and "a\r\nb\r\n" both give "a" and
    // "b". Callers that care about the final line end must check the text itself.
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}
