// The endings of a run. The closing happens at most once per process: the
// first ending writes its diagnostics, closes the files and ends the process.
#include "process/ending.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "process/console_events.h"
#include "process/file_path.h"
#include "process/terminating_signals.h"
#include "process/traceback.h"

namespace {

constexpr std::string_view run_tag = "gradecheck";
constexpr std::string_view line_end = "\r\n";

struct RegisteredFile {
  int fd = -1;
  FilePath path;
};
RegisteredFile registered_files[2];  // input, result

// Set by the first ending; the console-event handler reads it.
volatile sig_atomic_t closing_claimed = 0;
// The exit status of the ending under way.
unsigned claimed_status = 0;

RegisteredFile& slot_for(int file_number) {
  return registered_files[file_number == input_file_number ? 0 : 1];
}

[[noreturn]] void end_process(unsigned status) {
  // A signal held meanwhile goes with the process: the ending's status
  // stands. Linux keeps only the low byte of it.
  _exit(static_cast<int>(status));
}

// Closes what is still open, reporting nothing, and ends with the status
// already claimed.
[[noreturn]] void end_without_diagnostics() {
  for (RegisteredFile& file : registered_files) {
    if (file.fd >= 0) close(file.fd);
    file.fd = -1;
  }
  end_process(claimed_status);
}

// Standard error may be a pipe nobody drains or a terminal held by
// control-S: each piece waits for room first, with the console events let
// in, and pieces of at most PIPE_BUF bytes then go in without waiting. An
// event during the wait ends the process with the ending's own status. A
// stream that refuses the text (closed, its reader gone) loses it: the exit
// status still tells.
void write_standard_error(std::string_view text) {
  while (!text.empty()) {
    if (!wait_for_room_in_ending(STDERR_FILENO)) end_without_diagnostics();
    const std::size_t piece = std::min<std::size_t>(text.size(), PIPE_BUF);
    const ssize_t written = write(STDERR_FILENO, text.data(), piece);
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (written <= 0) return;  // nowhere else to report it
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Every severe message goes on with the file's number and path.
std::string_view message_of(ErrorNumber number) {
  switch (number) {
    case ErrorNumber::permission_denied:
      return "permission to access file denied";
    case ErrorNumber::record_too_long:
      return "input record too long";
    case ErrorNumber::end_of_file:
      return "end-of-file during read";
    case ErrorNumber::close_error:
      return "CLOSE error";
    case ErrorNumber::file_not_found:
      return "file not found";
    case ErrorNumber::open_failure:
      return "open failure";
    case ErrorNumber::write_error:
      return "error during write";
    case ErrorNumber::read_error:
      return "error during read";
    case ErrorNumber::no_such_device:
      return "no such device";
    case ErrorNumber::file_name_error:
      return "file name specification error";
    case ErrorNumber::write_to_readonly:
      return "write to READONLY file";
    case ErrorNumber::syntax_error:
      return "list-directed I/O syntax error";
    case ErrorNumber::conversion_error:
      return "input conversion error";
  }
  return "unknown error";
}

// "<tag>: <class> (<number>): <message>" and the line end.
std::string diagnostic_line(std::string_view class_word, int number, std::string_view message) {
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

void write_severe_diagnostic(ErrorNumber number, int file_number, std::string_view file_path,
                             std::optional<int> system_error) {
  if (system_error) {
    std::string line(run_tag);
    line += ": ";
    line += std::strerror(*system_error);
    line += line_end;
    write_standard_error(line);
  }
  std::string message(message_of(number));
  message += ", unit ";
  message += std::to_string(file_number);
  message += ", file ";
  message += file_path;
  write_standard_error(diagnostic_line("severe", static_cast<int>(number), message));
}

unsigned severe_status(ErrorNumber number) { return 0xC0000000u + static_cast<unsigned>(number); }

void claim_closing(unsigned status) {
  claimed_status = status;
  closing_claimed = 1;
}

// An ending that writes a diagnostic holds the signals that would end the
// process from its start: killed half-way, the process would show one
// ending's message and another's status.
void claim_closing_with_diagnostics(unsigned status) {
  hold_terminating_signals_to_the_end();
  claim_closing(status);
}

// Closes every connected file once. A file that cannot be closed is
// reported after all are closed, and the run ends with that failure.
void close_connected_files() {
  int failed_number = 0;
  FilePath failed_path;
  ErrorNumber failure = ErrorNumber::close_error;
  for (RegisteredFile& file : registered_files) {
    if (file.fd < 0) continue;
    const int fd = file.fd;
    file.fd = -1;
    // Linux releases the descriptor even when close reports EINTR.
    if (close(fd) == 0 || errno == EINTR || failed_number != 0) continue;
    failed_number = &file == &registered_files[0] ? input_file_number : result_file_number;
    // Report lines the system could not store after all: the last output is
    // lost. The input file is never written, so its close can only fail.
    if (failed_number == result_file_number && (errno == ENOSPC || errno == EDQUOT || errno == EIO))
      failure = ErrorNumber::write_error;
    failed_path = file.path;
  }
  if (failed_number == 0) return;
  hold_terminating_signals_to_the_end();
  claimed_status = severe_status(failure);
  write_severe_diagnostic(failure, failed_number, failed_path.view(), std::nullopt);
  write_standard_error(traceback_listing());
  end_process(claimed_status);
}

}  // namespace

bool ending_begun() { return closing_claimed != 0; }

void register_connected_file(int file_number, int fd, std::string_view path) {
  RegisteredFile& file = slot_for(file_number);
  file.path = FilePath(path);
  file.fd = fd;
}

void stop_run() {
  claim_closing(0);
  close_connected_files();
  end_process(0);
}

void fail_run(ErrorNumber number, int file_number, std::string_view file_path,
              std::optional<int> system_error) {
  claim_closing_with_diagnostics(severe_status(number));
  write_severe_diagnostic(number, file_number, file_path, system_error);
  write_standard_error(traceback_listing());
  close_connected_files();
  end_process(claimed_status);
}

void fail_math(std::string_view function_name, std::string_view kind_word, int kind_number) {
  claim_closing_with_diagnostics(3);
  std::string text(line_end);
  text += "run-time error M";
  text += std::to_string(6200 + kind_number);
  text += ": MATH";
  text += line_end;
  text += "- ";
  text += function_name;
  text += ": ";
  text += kind_word;
  text += " error";
  text += line_end;
  write_standard_error(text);
  write_standard_error(traceback_listing());
  close_connected_files();
  end_process(claimed_status);
}

void end_on_console_event(std::string_view event_name, int exit_status) {
  claim_closing_with_diagnostics(static_cast<unsigned>(exit_status));
  std::string message("program aborting due to ");
  message += event_name;
  message += " event";
  write_standard_error(diagnostic_line("error", 200, message));
  close_connected_files();
  end_process(claimed_status);
}
