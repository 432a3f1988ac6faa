// Endings for in-process tests: each throws RunEnded instead of ending the
// process. Console events are never installed.
#include <fcntl.h>

#include "process/console_events.h"
#include "run_ended.h"

void register_connected_file(int, int, std::string_view) {}

void stop_run() { throw RunEnded{}; }

void fail_run(ErrorNumber number, int file_number, std::string_view file_path,
              std::optional<int> system_error) {
  RunEnded ended;
  ended.how = RunEnded::How::fail;
  ended.number = number;
  ended.file_number = file_number;
  ended.file_path = std::string(file_path);
  ended.system_error = system_error;
  throw ended;
}

void fail_math(std::string_view function_name, std::string_view kind_word, int) {
  RunEnded ended;
  ended.how = RunEnded::How::math;
  ended.function_name = std::string(function_name);
  ended.kind_word = std::string(kind_word);
  throw ended;
}

// Console events are never taken here, so their ending never begins.
void end_on_console_event(std::string_view, int) { throw RunEnded{}; }
bool ending_begun() { return false; }

void install_console_event_handler() {}
void take_console_event() {}
void wait_until_ready(int, short) {}
int open_letting_events_in(const char* path, int flags, mode_t mode) {
  return open(path, flags, mode);
}

WriteSection::WriteSection() = default;
WriteSection::~WriteSection() = default;
