// Every way a run ends: the normal stop, a severe file failure, a math
// failure and a console event. Each ending writes its diagnostics to standard
// error, closes the connected files once and ends the process; none returns.
#ifndef GRADECHECK_RUN_ENDING_H_
#define GRADECHECK_RUN_ENDING_H_

#include <sys/types.h>

#include <optional>
#include <string_view>

// Diagnostics name the input file 5 and the result file 6.
inline constexpr int input_file_number = 5;
inline constexpr int result_file_number = 6;

// The numbers of the severe diagnostics. On a severe failure the process ends
// with status 0xC0000000 plus the number; Linux keeps the low byte, so a
// caller sees the number itself.
enum class ErrorNumber : int {
  permission_denied = 9,
  record_too_long = 22,
  end_of_file = 24,
  close_error = 28,
  file_not_found = 29,
  open_failure = 30,
  write_error = 38,
  read_error = 39,
  no_such_device = 42,
  file_name_error = 43,
  write_to_readonly = 47,
  syntax_error = 59,
  conversion_error = 64,
};

// The failing kinds of an exponential or logarithm, with their numbers.
enum class MathKind : int { domain = 1, sing = 2, overflow = 3 };

// Hands an open file to the endings, which close it. `path` is the name the
// diagnostics show; it is copied. At most one file per file number.
void register_connected_file(int file_number, int fd, std::string_view path);

// The normal end: closes the files, writes nothing, exit status 0.
[[noreturn]] void stop_run();

// A severe failure of a file. `system_error` is the errno whose text is
// shown above the diagnostic, where the failure keeps one.
[[noreturn]] void fail_run(ErrorNumber number, int file_number,
                           std::string_view file_path,
                           std::optional<int> system_error = std::nullopt);

// An exponential or logarithm that cannot be formed; exit status 3.
// `function_name` is "exp" or "log".
[[noreturn]] void fail_math(std::string_view function_name, MathKind kind);

// Takes SIGINT (control-C), SIGQUIT (control-BREAK) and SIGHUP
// (window-CLOSE) as console events. From then on an event is only noted
// when it arrives, and ends the run where no line is cut: through
// take_console_event, wait_until_ready and open_letting_events_in, and
// around every WriteSection. Call once, before any file is connected.
void install_console_event_handler();

// Ends the run through the console-event ending when an event has arrived;
// returns otherwise, and always once another ending has begun. Costs no
// system call.
void take_console_event();

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT), or has hung up
// or failed. A console event that arrives meanwhile ends the run. For files
// that may keep a read or write waiting: pipes, terminals, devices.
void wait_until_ready(int fd, short events);

// open(2), with the console events let in while it waits: one that
// arrives ends the run.
int open_letting_events_in(const char* path, int flags, mode_t mode);

// Brackets the write of one report line: a console event is taken just
// before it starts and just after it ends, never in the middle of it.
class WriteSection {
 public:
  WriteSection();
  ~WriteSection();
  WriteSection(const WriteSection&) = delete;
  WriteSection& operator=(const WriteSection&) = delete;
};

#endif  // GRADECHECK_RUN_ENDING_H_
