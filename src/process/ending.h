// Every way a run ends: the normal stop, a severe file failure, a math
// failure and a console event. Each ending writes its diagnostics to standard
// error, closes the connected files once and ends the process; none returns.
#ifndef GRADECHECK_PROCESS_ENDING_H_
#define GRADECHECK_PROCESS_ENDING_H_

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

// Hands an open file to the endings, which close it. `path` is the name the
// diagnostics show; it is copied. At most one file per file number.
void register_connected_file(int file_number, int fd, std::string_view path);

// The normal end: closes the files, writes nothing, exit status 0.
[[noreturn]] void stop_run();

// A severe failure of a file. `system_error` is the errno whose text is
// shown above the diagnostic, where the failure keeps one.
[[noreturn]] void fail_run(ErrorNumber number, int file_number, std::string_view file_path,
                           std::optional<int> system_error = std::nullopt);

// An exponential or logarithm that cannot be formed; exit status 3.
// `function_name` is "exp" or "log", `kind_word` "DOMAIN", "SING" or
// "OVERFLOW" and `kind_number` 1, 2 or 3 (the diagnostic shows 6200 plus it).
[[noreturn]] void fail_math(std::string_view function_name, std::string_view kind_word,
                            int kind_number);

// The ending of a console event: the line for number 200 naming the event,
// no traceback, then the closing and `exit_status`.
[[noreturn]] void end_on_console_event(std::string_view event_name, int exit_status);

// Whether an ending has begun. From then on console events are left alone,
// so the first ending's diagnostic and status stand.
bool ending_begun();

#endif  // GRADECHECK_PROCESS_ENDING_H_
