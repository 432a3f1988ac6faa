// The endings of a run. The closing happens at most once per process: the
// first ending writes its diagnostics, closes the files and ends the process.
//
// Console events arrive as signals, whose handler only notes them. They are
// taken at the points where ending the run cannot cut a line: before and
// after each report line, after each read, and while waiting on a file that
// is not ready. So their ending is ordinary code on the run's one thread,
// and the process starts no thread for them: starting and ending one cost
// about 80 microseconds, a seventh of a typical run. Looking at the note
// costs no system call.
#include "run/ending.h"

#include <fcntl.h>
#include <poll.h>
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "run/traceback.h"

namespace {

constexpr std::string_view run_tag = "gradecheck";
constexpr std::string_view line_end = "\r\n";

struct RegisteredFile {
  int fd = -1;
  std::string path;
};
RegisteredFile registered_files[2];  // input, result

// Set by the first ending; console events that arrive after it are left
// alone, so the first ending's diagnostic and status stand.
bool closing_claimed = false;

// The console events the run takes.
sigset_t taken_events;
// The signal number of the first console event, noted by its handler.
volatile sig_atomic_t arrived_event = 0;
// While an open may wait (a pipe for a writer), an event jumps back out of
// it: between the last look at the note and the wait itself there is no
// point at which an arrival could be noticed otherwise.
sigjmp_buf open_interrupted;
volatile sig_atomic_t open_waiting = 0;

RegisteredFile& slot_for(int file_number) {
  return registered_files[file_number == input_file_number ? 0 : 1];
}

void write_standard_error(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere else to report it
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string_view message_template(ErrorNumber number) {
  switch (number) {
    case ErrorNumber::permission_denied:
      return "permission to access file denied, unit %d, file %s";
    case ErrorNumber::record_too_long:
      return "input record too long, unit %d, file %s";
    case ErrorNumber::end_of_file:
      return "end-of-file during read, unit %d, file %s";
    case ErrorNumber::close_error:
      return "CLOSE error, unit %d, file %s";
    case ErrorNumber::file_not_found:
      return "file not found, unit %d, file %s";
    case ErrorNumber::open_failure:
      return "open failure, unit %d, file %s";
    case ErrorNumber::write_error:
      return "error during write, unit %d, file %s";
    case ErrorNumber::read_error:
      return "error during read, unit %d, file %s";
    case ErrorNumber::no_such_device:
      return "no such device, unit %d, file %s";
    case ErrorNumber::file_name_error:
      return "file name specification error, unit %d, file %s";
    case ErrorNumber::write_to_readonly:
      return "write to READONLY file, unit %d, file %s";
    case ErrorNumber::syntax_error:
      return "list-directed I/O syntax error, unit %d, file %s";
    case ErrorNumber::conversion_error:
      return "input conversion error, unit %d, file %s";
  }
  return "unknown error, unit %d, file %s";
}

// Replaces the first "%d" with `unit` and the first "%s" with `name`.
std::string fill_template(std::string_view text, std::string_view unit,
                          std::string_view name) {
  std::string filled;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() &&
        (text[i + 1] == 'd' || text[i + 1] == 's')) {
      filled += text[i + 1] == 'd' ? unit : name;
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

std::string diagnostic_line(std::string_view class_word, int number,
                            std::string_view message) {
  std::string line(run_tag);
  line += ": ";
  line += class_word;
  line += " (";
  line += std::to_string(number);
  line += "): ";
  line += message;
  line += line_end;
  return line;
}

void write_severe_diagnostic(ErrorNumber number, int file_number,
                             std::string_view file_path,
                             std::optional<int> system_error) {
  if (system_error) {
    std::string line(run_tag);
    line += ": ";
    line += std::strerror(*system_error);
    line += line_end;
    write_standard_error(line);
  }
  write_standard_error(diagnostic_line(
      "severe", static_cast<int>(number),
      fill_template(message_template(number), std::to_string(file_number),
                    file_path)));
}

[[noreturn]] void end_process(unsigned status) {
  // Linux keeps only the low byte of the status.
  _exit(static_cast<int>(status));
}

[[noreturn]] void end_process_severe(ErrorNumber number) {
  end_process(0xC0000000u + static_cast<unsigned>(number));
}

void claim_closing() { closing_claimed = true; }

// Closes every connected file once. A file that cannot be closed is
// reported after all are closed, and the run ends with that failure.
void close_connected_files() {
  int failed_number = 0;
  std::string failed_path;
  ErrorNumber failure = ErrorNumber::close_error;
  for (RegisteredFile& file : registered_files) {
    if (file.fd < 0) continue;
    const int fd = file.fd;
    file.fd = -1;
    // Linux releases the descriptor even when close reports EINTR.
    if (close(fd) == 0 || errno == EINTR || failed_number != 0) continue;
    failed_number = &file == &registered_files[0] ? input_file_number
                                                  : result_file_number;
    // Report lines the system could not store after all: the last output is
    // lost. The input file is never written, so its close can only fail.
    if (failed_number == result_file_number &&
        (errno == ENOSPC || errno == EDQUOT || errno == EIO))
      failure = ErrorNumber::write_error;
    failed_path = file.path;
  }
  if (failed_number == 0) return;
  write_severe_diagnostic(failure, failed_number, failed_path, std::nullopt);
  write_standard_error(traceback_listing());
  end_process_severe(failure);
}

struct ConsoleEvent {
  int signal_number;
  std::string_view name;
  unsigned exit_status;
};

// 130 for control-C is what shells report for a run ended by SIGINT, so a
// script can tell an interrupted report from a finished one.
constexpr ConsoleEvent console_events[] = {
    {SIGINT, "control-C", 130},
    {SIGQUIT, "control-BREAK", 1},
    {SIGHUP, "window-CLOSE", 2},
};

[[noreturn]] void on_console_event(const ConsoleEvent& event) {
  claim_closing();
  write_standard_error(diagnostic_line(
      "error", 200,
      fill_template("program aborting due to %s event", "", event.name)));
  close_connected_files();
  end_process(event.exit_status);
}

void note_arrived_event(int signal_number) {
  if (arrived_event == 0) arrived_event = signal_number;  // the first one ends the run
  if (open_waiting) siglongjmp(open_interrupted, 1);
}

}  // namespace

void take_console_event() {
  if (closing_claimed) return;
  const int signal_number = arrived_event;
  for (const ConsoleEvent& event : console_events)
    if (event.signal_number == signal_number) on_console_event(event);
}

void wait_until_ready(int fd, short events) {
  // The events are held while the note is looked at, and let in again by
  // ppoll itself, so one that arrives in between still ends the wait.
  sigset_t letting_in;
  pthread_sigmask(SIG_BLOCK, &taken_events, &letting_in);
  for (;;) {
    take_console_event();
    pollfd watched{fd, events, 0};
    const int ready = ppoll(&watched, 1, nullptr, &letting_in);
    // Ready, hung up or failed: the call that follows finds out which.
    if (ready > 0 || (ready < 0 && errno != EINTR)) break;
  }
  const int error = errno;
  pthread_sigmask(SIG_SETMASK, &letting_in, nullptr);
  errno = error;
}

int open_letting_events_in(const char* path, int flags, mode_t mode) {
  // No mask to restore after the jump: the run ends right there.
  if (sigsetjmp(open_interrupted, 0) != 0) {
    open_waiting = 0;
    take_console_event();  // ends the run
  }
  open_waiting = 1;
  take_console_event();
  const int fd = open(path, flags, mode);
  open_waiting = 0;
  return fd;
}

void register_connected_file(int file_number, int fd, std::string_view path) {
  RegisteredFile& file = slot_for(file_number);
  file.path = std::string(path);
  file.fd = fd;
}

void stop_run() {
  claim_closing();
  close_connected_files();
  end_process(0);
}

void fail_run(ErrorNumber number, int file_number, std::string_view file_path,
              std::optional<int> system_error) {
  claim_closing();
  write_severe_diagnostic(number, file_number, file_path, system_error);
  write_standard_error(traceback_listing());
  close_connected_files();
  end_process_severe(number);
}

void fail_math(std::string_view function_name, MathKind kind) {
  claim_closing();
  std::string text(line_end);
  text += "run-time error M";
  text += std::to_string(6200 + static_cast<int>(kind));
  text += ": MATH";
  text += line_end;
  text += "- ";
  text += function_name;
  text += ": ";
  switch (kind) {
    case MathKind::domain: text += "DOMAIN"; break;
    case MathKind::sing: text += "SING"; break;
    case MathKind::overflow: text += "OVERFLOW"; break;
  }
  text += " error";
  text += line_end;
  write_standard_error(text);
  write_standard_error(traceback_listing());
  close_connected_files();
  end_process(3);
}

void install_console_event_handler() {
  sigemptyset(&taken_events);
  struct sigaction noting {};
  noting.sa_handler = note_arrived_event;
  noting.sa_flags = SA_RESTART;  // a noted event interrupts nothing
  for (const ConsoleEvent& event : console_events) sigaddset(&noting.sa_mask, event.signal_number);
  for (const ConsoleEvent& event : console_events) {
    // A signal the caller chose to ignore (nohup, say) stays ignored.
    struct sigaction current {};
    if (sigaction(event.signal_number, nullptr, &current) == 0 &&
        current.sa_handler == SIG_IGN)
      continue;
    sigaddset(&taken_events, event.signal_number);
    sigaction(event.signal_number, &noting, nullptr);
  }
  // Taken even when the caller left them blocked.
  pthread_sigmask(SIG_UNBLOCK, &taken_events, nullptr);
}

WriteSection::WriteSection() { take_console_event(); }
WriteSection::~WriteSection() { take_console_event(); }
