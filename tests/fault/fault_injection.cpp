// An LD_PRELOAD library for tests: makes the system calls of a real run fail,
// come up short, run slowly or raise a signal, on the two files of the run
// only. Calls on any other descriptor (standard error, the executable read
// for the traceback) pass straight through.
//
// Controlled by the environment of the run:
//   GRADECHECK_FAULT=call:n:what[:file],...
//       the n-th call (counted from 1) of `call` on `file` fails with errno
//       `what` (a name such as ENOSPC) instead of being made, or, with `what`
//       = short, is made with half its byte count. A failing close still
//       releases the descriptor, as Linux does.
//   GRADECHECK_FAULT_SIGNAL=call:n:SIG[:file],...
//       the n-th such call first sends SIGINT, SIGQUIT or SIGHUP (INT, QUIT,
//       HUP) to the process, waits until the run has taken it and then
//       GRADECHECK_FAULT_PAUSE_MS more (default 50) before it is made, so the
//       console-event ending races the call.
//   GRADECHECK_FAULT_DELAY_MS=n
//       every write to the result file waits n ms first.
//   GRADECHECK_FAULT_READ_BYTES=n
//       every read of the input file gives at most n bytes, as a pipe or a
//       slow device may.
//   GRADECHECK_FAULT_LOG=path
//       one line per call on the files: "call file outcome", "fired ..."
//       when a fault is used, "overlap ..." when a close meets a write in
//       progress on the same file, "reclose ..." for a second close, "open
//       other file for writing" when any other file is opened to be written.
// call is open, read, write, ftruncate or close; file is input or result
// (default: input for read, result for write and ftruncate, either file for
// open and close, each counted on its own or together accordingly).
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum Call { call_open, call_read, call_write, call_ftruncate, call_close, call_count };
enum Role { role_none, role_input, role_result, role_any };

constexpr const char* call_names[call_count] = {"open", "read", "write", "ftruncate",
                                                "close"};
constexpr const char* role_names[] = {"none", "input", "result", "any"};

struct Rule {
  Call call = call_open;
  Role role = role_any;
  long nth = 0;
  int error = 0;        // errno to fail with; 0 for a short call
  int signal_number = 0;  // signal rules only
  bool used = false;
};

constexpr int max_rules = 32;
Rule rules[max_rules];
int rule_count = 0;
long write_delay_ms = 0;
long read_limit = 0;
long signal_pause_ms = 50;
int log_fd = -1;

// Calls per call kind and role: [call][role_input / role_result / role_any].
std::atomic<long> call_counts[call_count][4];

constexpr int max_fds = 4096;
std::atomic<int> fd_roles[max_fds];
std::atomic<int> closed_roles[max_fds];
std::atomic<int> writes_in_progress[4];

using OpenFn = int (*)(const char*, int, ...);
using OpenatFn = int (*)(int, const char*, int, ...);
using ReadFn = ssize_t (*)(int, void*, size_t);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using FtruncateFn = int (*)(int, off_t);
using CloseFn = int (*)(int);

template <typename Fn>
Fn next_symbol(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

struct RealCalls {
  OpenFn open = next_symbol<OpenFn>("open");
  OpenFn open64 = next_symbol<OpenFn>("open64");
  OpenatFn openat = next_symbol<OpenatFn>("openat");
  OpenatFn openat64 = next_symbol<OpenatFn>("openat64");
  ReadFn read = next_symbol<ReadFn>("read");
  WriteFn write = next_symbol<WriteFn>("write");
  FtruncateFn ftruncate = next_symbol<FtruncateFn>("ftruncate");
  FtruncateFn ftruncate64 = next_symbol<FtruncateFn>("ftruncate64");
  CloseFn close = next_symbol<CloseFn>("close");
};

RealCalls& real() {
  static RealCalls calls;
  return calls;
}

struct NamedErrno {
  const char* name;
  int value;
};
constexpr NamedErrno errno_names[] = {
    {"EACCES", EACCES}, {"EAGAIN", EAGAIN},   {"EBADF", EBADF},
    {"EBUSY", EBUSY},   {"EDQUOT", EDQUOT},   {"EFBIG", EFBIG},
    {"EINTR", EINTR},   {"EINVAL", EINVAL},   {"EIO", EIO},
    {"EISDIR", EISDIR}, {"ELOOP", ELOOP},     {"EMFILE", EMFILE},
    {"ENAMETOOLONG", ENAMETOOLONG},           {"ENFILE", ENFILE},
    {"ENODEV", ENODEV}, {"ENOENT", ENOENT},   {"ENOLCK", ENOLCK},
    {"ENOSPC", ENOSPC}, {"ENOTDIR", ENOTDIR}, {"ENXIO", ENXIO},
    {"EPERM", EPERM},   {"EROFS", EROFS},     {"ETXTBSY", ETXTBSY},
};

int signal_named(const char* name) {
  if (std::strcmp(name, "INT") == 0) return SIGINT;
  if (std::strcmp(name, "QUIT") == 0) return SIGQUIT;
  if (std::strcmp(name, "HUP") == 0) return SIGHUP;
  return -1;
}

Role default_role(Call call) {
  if (call == call_read) return role_input;
  if (call == call_write || call == call_ftruncate) return role_result;
  return role_any;
}

[[noreturn]] void bad_setting(const char* text) {
  std::fprintf(stderr, "fault_injection: cannot read \"%s\"\n", text);
  _exit(125);
}

// One "call:n:what[:file]" item; `what` is an errno name, "short" or, for a
// signal rule, a signal name.
void parse_rule(char* item, bool signal_rule) {
  char* fields[4] = {};
  int count = 0;
  for (char* save = nullptr, *field = strtok_r(item, ":", &save);
       field != nullptr && count < 4; field = strtok_r(nullptr, ":", &save))
    fields[count++] = field;
  if (count < 3 || rule_count == max_rules) bad_setting(item);
  Rule rule;
  int call = 0;
  while (call < call_count && std::strcmp(fields[0], call_names[call]) != 0) ++call;
  if (call == call_count) bad_setting(fields[0]);
  rule.call = static_cast<Call>(call);
  rule.role = default_role(rule.call);
  rule.nth = std::strtol(fields[1], nullptr, 10);
  if (rule.nth < 1) bad_setting(fields[1]);
  if (signal_rule) {
    rule.signal_number = signal_named(fields[2]);
    if (rule.signal_number < 0) bad_setting(fields[2]);
  } else if (std::strcmp(fields[2], "short") != 0) {
    rule.error = -1;
    for (const NamedErrno& named : errno_names)
      if (std::strcmp(fields[2], named.name) == 0) rule.error = named.value;
    if (rule.error < 0) bad_setting(fields[2]);
  }
  if (count == 4) {
    if (std::strcmp(fields[3], "input") == 0) rule.role = role_input;
    else if (std::strcmp(fields[3], "result") == 0) rule.role = role_result;
    else bad_setting(fields[3]);
  }
  rules[rule_count++] = rule;
}

void parse_rules(const char* variable, bool signal_rules) {
  const char* setting = std::getenv(variable);
  if (setting == nullptr) return;
  static char buffer[4096];
  std::snprintf(buffer, sizeof buffer, "%s", setting);
  for (char* save = nullptr, *item = strtok_r(buffer, ",", &save); item != nullptr;
       item = strtok_r(nullptr, ",", &save))
    parse_rule(item, signal_rules);
}

long number_setting(const char* variable, long fallback) {
  const char* setting = std::getenv(variable);
  return setting != nullptr && *setting != '\0' ? std::strtol(setting, nullptr, 10) : fallback;
}

// Before main and before the run's first thread: the rules never change later.
__attribute__((constructor)) void read_settings() {
  parse_rules("GRADECHECK_FAULT", false);
  parse_rules("GRADECHECK_FAULT_SIGNAL", true);
  write_delay_ms = number_setting("GRADECHECK_FAULT_DELAY_MS", 0);
  read_limit = number_setting("GRADECHECK_FAULT_READ_BYTES", 0);
  signal_pause_ms = number_setting("GRADECHECK_FAULT_PAUSE_MS", 50);
  if (const char* path = std::getenv("GRADECHECK_FAULT_LOG"))
    log_fd = real().open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

void log_line(const char* format, ...) {
  if (log_fd < 0) return;
  char line[256];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof line - 1, format, arguments);
  va_end(arguments);
  if (length <= 0) return;
  const size_t size = static_cast<size_t>(length) < sizeof line - 1
                          ? static_cast<size_t>(length) : sizeof line - 2;
  line[size] = '\n';
  real().write(log_fd, line, size + 1);
}

void sleep_ms(long milliseconds) {
  if (milliseconds <= 0) return;
  timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// The run blocks its console signals in every thread and takes them with
// sigwait, so a signal stays pending until its thread has taken it. Waits
// for that, up to half a second (a thread busy with an earlier event never
// takes it).
void wait_until_taken(int signal_number) {
  for (int tries = 0; tries < 500; ++tries) {
    sigset_t pending;
    if (sigpending(&pending) != 0 || !sigismember(&pending, signal_number)) return;
    sleep_ms(1);
  }
}

Role role_of_fd(int fd) {
  return fd >= 0 && fd < max_fds ? static_cast<Role>(fd_roles[fd].load()) : role_none;
}

Role role_of_path(const char* path) {
  if (path == nullptr) return role_none;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  if (std::strcmp(name, "input.txt") == 0) return role_input;
  if (std::strcmp(name, "result.txt") == 0) return role_result;
  return role_none;
}

// What a call on a file of the run is to do, after counting it.
struct Decision {
  int error = 0;       // fail with this errno
  bool shorten = false;
};

Decision decide(Call call, Role role) {
  const long nth_for_role = ++call_counts[call][role];
  const long nth_for_any = ++call_counts[call][role_any];
  Decision decision;
  for (int i = 0; i < rule_count; ++i) {
    Rule& rule = rules[i];
    if (rule.call != call || rule.used) continue;
    if (rule.role != role_any && rule.role != role) continue;
    if ((rule.role == role_any ? nth_for_any : nth_for_role) != rule.nth) continue;
    rule.used = true;
    if (rule.signal_number != 0) {
      log_line("fired %s:%ld:signal %d on %s", call_names[call], rule.nth,
               rule.signal_number, role_names[role]);
      kill(getpid(), rule.signal_number);
      wait_until_taken(rule.signal_number);
      sleep_ms(signal_pause_ms);
    } else {
      log_line("fired %s:%ld:%s on %s", call_names[call], rule.nth,
               rule.error != 0 ? std::strerror(rule.error) : "short", role_names[role]);
      if (rule.error != 0) decision.error = rule.error;
      else decision.shorten = true;
    }
  }
  return decision;
}

void note_opened(int fd, Role role) {
  if (fd < 0 || fd >= max_fds) return;
  fd_roles[fd] = role;
  closed_roles[fd] = role_none;
}

// The common path of every open variant, `open_real` making the call itself.
template <typename OpenReal>
int open_file(const char* path, int flags, OpenReal open_real) {
  const Role role = role_of_path(path);
  if (role == role_none) {
    const int fd = open_real();
    // The run has no business writing anywhere but its result file.
    if (fd >= 0 && (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0)
      log_line("open other file for writing: %s", path);
    note_opened(fd, role_none);
    return fd;
  }
  const Decision decision = decide(call_open, role);
  if (decision.error != 0) {
    log_line("open %s -1 %d", role_names[role], decision.error);
    errno = decision.error;
    return -1;
  }
  const int fd = open_real();
  const int saved = errno;
  log_line("open %s %d", role_names[role], fd);
  note_opened(fd, role);
  errno = saved;
  return fd;
}

mode_t mode_argument(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

ssize_t read_file(int fd, void* buffer, size_t size) {
  const Role role = role_of_fd(fd);
  if (role == role_none) return real().read(fd, buffer, size);
  const Decision decision = decide(call_read, role);
  if (decision.error != 0) {
    log_line("read %s -1 %d", role_names[role], decision.error);
    errno = decision.error;
    return -1;
  }
  size_t asked = decision.shorten && size > 1 ? size / 2 : size;
  if (read_limit > 0 && asked > static_cast<size_t>(read_limit))
    asked = static_cast<size_t>(read_limit);
  const ssize_t got = real().read(fd, buffer, asked);
  const int saved = errno;
  log_line("read %s %zd", role_names[role], got);
  errno = saved;
  return got;
}

int ftruncate_file(int fd, off_t length, FtruncateFn ftruncate_real) {
  const Role role = role_of_fd(fd);
  if (role == role_none) return ftruncate_real(fd, length);
  const Decision decision = decide(call_ftruncate, role);
  if (decision.error != 0) {
    log_line("ftruncate %s -1 %d", role_names[role], decision.error);
    errno = decision.error;
    return -1;
  }
  const int result = ftruncate_real(fd, length);
  const int saved = errno;
  log_line("ftruncate %s %d %lld", role_names[role], result, static_cast<long long>(length));
  errno = saved;
  return result;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return open_file(path, flags, [&] { return real().open(path, flags, mode); });
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return open_file(path, flags, [&] { return real().open64(path, flags, mode); });
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return open_file(path, flags, [&] { return real().openat(directory, path, flags, mode); });
}

int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return open_file(path, flags, [&] { return real().openat64(directory, path, flags, mode); });
}

ssize_t read(int fd, void* buffer, size_t size) { return read_file(fd, buffer, size); }

ssize_t __read_chk(int fd, void* buffer, size_t size, size_t) {
  return read_file(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
  const Role role = role_of_fd(fd);
  if (role == role_none) return real().write(fd, buffer, size);
  // The whole call counts as a write in progress, its delay and any signal
  // it raises included.
  ++writes_in_progress[role];
  const Decision decision = decide(call_write, role);
  if (role == role_result) sleep_ms(write_delay_ms);
  if (decision.error != 0) {
    --writes_in_progress[role];
    log_line("write %s -1 %d", role_names[role], decision.error);
    errno = decision.error;
    return -1;
  }
  const size_t asked = decision.shorten && size > 1 ? size / 2 : size;
  const ssize_t written = real().write(fd, buffer, asked);
  const int saved = errno;
  --writes_in_progress[role];
  log_line("write %s %zd", role_names[role], written);
  errno = saved;
  return written;
}

int ftruncate(int fd, off_t length) { return ftruncate_file(fd, length, real().ftruncate); }

int ftruncate64(int fd, off_t length) {
  return ftruncate_file(fd, length, real().ftruncate64);
}

int close(int fd) {
  const Role role = role_of_fd(fd);
  if (role == role_none) {
    if (fd >= 0 && fd < max_fds && closed_roles[fd] != role_none)
      log_line("reclose %s %d", role_names[closed_roles[fd]], fd);
    return real().close(fd);
  }
  const Decision decision = decide(call_close, role);
  if (writes_in_progress[role] != 0) log_line("overlap close %s", role_names[role]);
  fd_roles[fd] = role_none;
  closed_roles[fd] = role;
  const int result = real().close(fd);
  if (decision.error != 0) {
    log_line("close %s -1 %d", role_names[role], decision.error);
    errno = decision.error;
    return -1;
  }
  const int saved = errno;
  log_line("close %s %d", role_names[role], result);
  errno = saved;
  return result;
}

}  // extern "C"
