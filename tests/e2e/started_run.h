// Starting the real binary the careless ways scripts and shells start
// programs, which gradecheck_run.h does not set up: standard streams closed
// or on a pipe, a file-size limit, signals already pending at the exec.
#ifndef GRADECHECK_TESTS_E2E_STARTED_RUN_H_
#define GRADECHECK_TESTS_E2E_STARTED_RUN_H_

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gradecheck_run.h"

struct StartOptions {
  std::vector<int> closed_streams;      // among 0, 1 and 2, closed at the exec
  std::optional<long> file_size_limit;  // RLIMIT_FSIZE in bytes
  std::vector<int> pending_signals;     // blocked and raised before the exec
  int standard_error = -1;              // a descriptor for stream 2, or a file
};

// A pipe whose write end becomes a run's standard error.
class ErrorPipe {
 public:
  ErrorPipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    read_end_ = ends[0];
    write_end_ = ends[1];
  }
  ~ErrorPipe() {
    close_reader();
    if (write_end_ >= 0) close(write_end_);
  }
  ErrorPipe(const ErrorPipe&) = delete;
  ErrorPipe& operator=(const ErrorPipe&) = delete;

  int write_end() const { return write_end_; }
  // Fills the pipe to the last byte, as a reader that has stopped reading
  // leaves it.
  void fill() {
    const int flags = fcntl(write_end_, F_GETFL);
    fcntl(write_end_, F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'x');
    std::size_t filler = 0;
    for (;;) {
      const ssize_t written = write(write_end_, block.data(), block.size());
      if (written <= 0) break;
      filler += static_cast<std::size_t>(written);
    }
    const std::string byte(1, 'x');
    while (write(write_end_, byte.data(), 1) == 1) ++filler;
    fcntl(write_end_, F_SETFL, flags);
    filler_ = filler;
  }
  // What came through the pipe after the filler; reads until every writer
  // has closed it.
  std::string drain() {
    std::string text;
    char buffer[65536];
    ssize_t got;
    while ((got = read(read_end_, buffer, sizeof buffer)) > 0) text.append(buffer, got);
    return text.substr(std::min(filler_, text.size()));
  }
  // The bytes up to and including the first line end, read as they come.
  std::string read_line() {
    std::string text;
    char c;
    while (text.find("\r\n") == std::string::npos && read(read_end_, &c, 1) == 1) text += c;
    return text;
  }
  void close_writer_here() {
    if (write_end_ >= 0) close(write_end_);
    write_end_ = -1;
  }
  void close_reader() {
    if (read_end_ >= 0) close(read_end_);
    read_end_ = -1;
  }

 private:
  int read_end_ = -1;
  int write_end_ = -1;
  std::size_t filler_ = 0;
};

class StartedRun {
 public:
  StartedRun(const std::string& directory, const StartOptions& options)
      : capture_(std::filesystem::temp_directory_path() /
                 ("gradecheck-started-" + std::to_string(getpid()) + "-" +
                  std::to_string(++runs_started()))) {
    std::filesystem::create_directories(capture_);
    const std::string out = (capture_ / "stdout").string();
    const std::string err = (capture_ / "stderr").string();
    const std::string binary = gradecheck_binary();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) start(directory, options, binary, out, err);
  }
  ~StartedRun() {
    if (!ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(capture_, ignored);
  }
  StartedRun(const StartedRun&) = delete;
  StartedRun& operator=(const StartedRun&) = delete;

  pid_t pid() const { return pid_; }
  void send(int signal_number) const { kill(pid_, signal_number); }

  // Whether the run ends within `limit`; it is collected when it does.
  bool ends_within(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ended_) {
      const pid_t got = waitpid(pid_, &status_, WNOHANG);
      if (got == pid_) {
        ended_ = true;
      } else if (std::chrono::steady_clock::now() > deadline) {
        return false;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return true;
  }

  // Polls until the run waits in one of `calls`, seen twice 10 ms apart so
  // a call that only sleeps for a moment does not count; false when the run
  // ends first or takes longer than any run should.
  bool wait_until_blocked_in(std::initializer_list<long> calls) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int seen = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
      long number = -1;
      bool blocked = false;
      if (file >> number)
        for (long call : calls) blocked = blocked || number == call;
      seen = blocked ? seen + 1 : 0;
      if (seen == 2) return true;
      if (ends_within(std::chrono::milliseconds(blocked ? 10 : 1))) return false;
    }
    return false;
  }

  // Waits for the end (killing a run that takes longer than a minute) and
  // collects the captured streams.
  RunOutcome wait() {
    if (!ends_within(std::chrono::seconds(60))) {
      kill(pid_, SIGKILL);
      ends_within(std::chrono::seconds(60));
    }
    RunOutcome outcome;
    if (WIFEXITED(status_)) outcome.exit_status = WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) outcome.signal = WTERMSIG(status_);
    outcome.standard_output = read_whole(capture_ / "stdout");
    outcome.standard_error = read_whole(capture_ / "stderr");
    return outcome;
  }

 private:
  static int& runs_started() {
    static int count = 0;
    return count;
  }

  static std::string read_whole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  [[noreturn]] static void start(const std::string& directory, const StartOptions& options,
                                 const std::string& binary, const std::string& out,
                                 const std::string& err) {
    const int streams[3] = {
        open("/dev/null", O_RDONLY),
        open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666),
        options.standard_error >= 0 ? options.standard_error
                                    : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666),
    };
    for (int stream = 0; stream < 3; ++stream) {
      if (streams[stream] < 0) _exit(250);
      dup2(streams[stream], stream);
    }
    close_range(3, ~0u, 0);
    for (int stream : options.closed_streams) close(stream);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGINT, SIGQUIT, SIGHUP, SIGPIPE, SIGXFSZ, SIGTERM}) signal(s, SIG_DFL);
    if (options.file_size_limit) {
      const rlimit limit{static_cast<rlim_t>(*options.file_size_limit),
                         static_cast<rlim_t>(*options.file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(252);
    }
    if (chdir(directory.c_str()) != 0) _exit(251);
    // Pending at the exec, and blocked: the run meets them the moment it
    // lets them in.
    sigset_t pending;
    sigemptyset(&pending);
    for (int s : options.pending_signals) sigaddset(&pending, s);
    sigprocmask(SIG_BLOCK, &pending, nullptr);
    for (int s : options.pending_signals) raise(s);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(254);
  }

  std::filesystem::path capture_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

#endif  // GRADECHECK_TESTS_E2E_STARTED_RUN_H_
