// A tracer for tests: runs a program under ptrace and makes the system calls
// of its run fail, come up short, run slowly or raise a signal, on the two
// files of the run only. Calls on any other descriptor (standard error, the
// executable read for the traceback) pass untouched. It works on the kernel's
// side of the calls, so it reaches a statically linked program as well as a
// sanitized one. x86-64 Linux.
//
//   fault_tracer PROGRAM
//
// Controlled by the environment, which the program gets as well:
//   GRADECHECK_FAULT=call:n:what[:file],...
//       the n-th call (counted from 1) of `call` on `file` fails with errno
//       `what` (a name such as ENOSPC) instead of being made, or, with `what`
//       = short, is made with half its byte count, or, with `what` = pause,
//       is made after GRADECHECK_FAULT_PAUSE_MS. A failing close still
//       releases the descriptor, as Linux does.
//   GRADECHECK_FAULT_SIGNAL=call:n:SIG[:file],...
//       the n-th such call first sends the signal (INT, QUIT, HUP, TERM,
//       ALRM, USR1, USR2, VTALRM, PROF, XCPU, RTMIN, KILL) to the program,
//       then waits GRADECHECK_FAULT_PAUSE_MS (default 50) before it is made,
//       so the signal races the call; KILL ends the program at the call's
//       entry, before it is made.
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
//
// Signals sent to the tracer (INT, QUIT, HUP, TERM) are passed on to the
// program, and the tracer ends as the program did, so a test can treat it as
// the program itself. A refused trace ends it with status 125.
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

enum Call { call_open, call_read, call_write, call_ftruncate, call_close, call_count };
enum Role { role_none, role_input, role_result, role_any };

constexpr const char* call_names[call_count] = {"open", "read", "write", "ftruncate", "close"};
constexpr const char* role_names[] = {"none", "input", "result", "any"};

struct Rule {
  Call call = call_open;
  Role role = role_any;
  long nth = 0;
  int error = 0;          // errno to fail with; 0 for a short call
  int signal_number = 0;  // signal rules only
  bool pause = false;     // made late, not failed
  bool used = false;
};

std::vector<Rule> rules;
long write_delay_ms = 0;
long read_limit = 0;
long signal_pause_ms = 50;
FILE* log_file = nullptr;

// Calls per call kind and role: [call][role_input / role_result / role_any].
long call_counts[call_count][4] = {};
std::map<int, Role> fd_roles;      // open descriptors of the two files
std::map<int, Role> closed_roles;  // descriptors of theirs closed since
int writes_in_progress[4] = {};

struct NamedErrno {
  const char* name;
  int value;
};
constexpr NamedErrno errno_names[] = {
    {"EACCES", EACCES},
    {"EAGAIN", EAGAIN},
    {"EBADF", EBADF},
    {"EBUSY", EBUSY},
    {"EDQUOT", EDQUOT},
    {"EFBIG", EFBIG},
    {"EINTR", EINTR},
    {"EINVAL", EINVAL},
    {"EIO", EIO},
    {"EISDIR", EISDIR},
    {"ELOOP", ELOOP},
    {"EMFILE", EMFILE},
    {"ENAMETOOLONG", ENAMETOOLONG},
    {"ENFILE", ENFILE},
    {"ENODEV", ENODEV},
    {"ENOENT", ENOENT},
    {"ENOLCK", ENOLCK},
    {"ENOSPC", ENOSPC},
    {"ENOTDIR", ENOTDIR},
    {"ENXIO", ENXIO},
    {"EPERM", EPERM},
    {"EROFS", EROFS},
    {"ETXTBSY", ETXTBSY},
};

[[noreturn]] void give_up(const std::string& why) {
  std::fprintf(stderr, "fault_tracer: %s\n", why.c_str());
  _exit(125);
}

int signal_named(const std::string& name) {
  if (name == "INT") return SIGINT;
  if (name == "QUIT") return SIGQUIT;
  if (name == "HUP") return SIGHUP;
  if (name == "TERM") return SIGTERM;
  if (name == "ALRM") return SIGALRM;
  if (name == "USR1") return SIGUSR1;
  if (name == "USR2") return SIGUSR2;
  if (name == "VTALRM") return SIGVTALRM;
  if (name == "PROF") return SIGPROF;
  if (name == "XCPU") return SIGXCPU;
  if (name == "RTMIN") return SIGRTMIN;
  if (name == "KILL") return SIGKILL;
  give_up("no signal \"" + name + "\"");
}

Role default_role(Call call) {
  if (call == call_read) return role_input;
  if (call == call_write || call == call_ftruncate) return role_result;
  return role_any;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// One "call:n:what[:file]" item; `what` is an errno name, "short" or, for a
// signal rule, a signal name.
Rule parse_rule(const std::string& item, bool signal_rule) {
  const std::vector<std::string> fields = split(item, ':');
  if (fields.size() < 3 || fields.size() > 4) give_up("cannot read \"" + item + "\"");
  Rule rule;
  int call = 0;
  while (call < call_count && fields[0] != call_names[call]) ++call;
  if (call == call_count) give_up("no call \"" + fields[0] + "\"");
  rule.call = static_cast<Call>(call);
  rule.role = default_role(rule.call);
  rule.nth = std::strtol(fields[1].c_str(), nullptr, 10);
  if (rule.nth < 1) give_up("cannot count \"" + fields[1] + "\"");
  if (signal_rule) {
    rule.signal_number = signal_named(fields[2]);
  } else if (fields[2] == "pause") {
    rule.pause = true;
  } else if (fields[2] != "short") {
    rule.error = -1;
    for (const NamedErrno& named : errno_names)
      if (fields[2] == named.name) rule.error = named.value;
    if (rule.error < 0) give_up("no errno \"" + fields[2] + "\"");
  }
  if (fields.size() == 4) {
    if (fields[3] == "input")
      rule.role = role_input;
    else if (fields[3] == "result")
      rule.role = role_result;
    else
      give_up("no file \"" + fields[3] + "\"");
  }
  return rule;
}

void parse_rules(const char* variable, bool signal_rules) {
  const char* setting = std::getenv(variable);
  if (setting == nullptr || *setting == '\0') return;
  for (const std::string& item : split(setting, ','))
    if (!item.empty()) rules.push_back(parse_rule(item, signal_rules));
}

long number_setting(const char* variable, long fallback) {
  const char* setting = std::getenv(variable);
  return setting != nullptr && *setting != '\0' ? std::strtol(setting, nullptr, 10) : fallback;
}

void read_settings() {
  parse_rules("GRADECHECK_FAULT", false);
  parse_rules("GRADECHECK_FAULT_SIGNAL", true);
  write_delay_ms = number_setting("GRADECHECK_FAULT_DELAY_MS", 0);
  read_limit = number_setting("GRADECHECK_FAULT_READ_BYTES", 0);
  signal_pause_ms = number_setting("GRADECHECK_FAULT_PAUSE_MS", 50);
  if (const char* path = std::getenv("GRADECHECK_FAULT_LOG")) {
    log_file = std::fopen(path, "ae");
    if (log_file == nullptr) give_up(std::string("cannot open the log ") + path);
    setvbuf(log_file, nullptr, _IOLBF, 0);  // tests read it while the run goes on
  }
}

void log_line(const char* format, ...) {
  if (log_file == nullptr) return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(log_file, format, arguments);
  va_end(arguments);
  std::fputc('\n', log_file);
}

using Clock = std::chrono::steady_clock;

// ---- The traced program ----------------------------------------------------

// What a call that was let through, failed or changed at its entry still
// needs at its exit.
struct CallInProgress {
  long number = -1;  // the system call; -1 when none of ours is in progress
  Call call = call_open;
  Role role = role_none;
  int fail_with = 0;  // errno to report instead of the result
  int fd = -1;
  long long length = 0;  // ftruncate's length
  int open_flags = 0;
  std::string open_path;  // other files only, for the log
};

struct Tracee {
  CallInProgress call;
  Clock::time_point resume_at{};  // held back at a call's entry until then
  bool held = false;
};

pid_t program = -1;
std::map<pid_t, Tracee> tracees;

std::string read_string(pid_t tid, unsigned long long address) {
  std::string text;
  for (int words = 0; words < 512; ++words) {
    errno = 0;
    const long word = ptrace(PTRACE_PEEKDATA, tid, address + 8ull * words, nullptr);
    if (errno != 0) break;
    for (int i = 0; i < 8; ++i) {
      const char c = static_cast<char>((static_cast<unsigned long>(word) >> (8 * i)) & 0xff);
      if (c == '\0') return text;
      text += c;
    }
  }
  return text;
}

Role role_of_path(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name == "input.txt") return role_input;
  if (name == "result.txt") return role_result;
  return role_none;
}

Role role_of_fd(long long fd) {
  const auto found = fd_roles.find(static_cast<int>(fd));
  return found == fd_roles.end() ? role_none : found->second;
}

// The rule a call on a file of the run meets, after counting it; fires a
// signal rule at once and returns what the call itself is to do.
struct Decision {
  int error = 0;  // fail with this errno
  bool shorten = false;
  long hold_ms = 0;
};

Decision decide(Call call, Role role) {
  const long nth_for_role = ++call_counts[call][role];
  const long nth_for_any = ++call_counts[call][role_any];
  Decision decision;
  for (Rule& rule : rules) {
    if (rule.call != call || rule.used) continue;
    if (rule.role != role_any && rule.role != role) continue;
    if ((rule.role == role_any ? nth_for_any : nth_for_role) != rule.nth) continue;
    rule.used = true;
    if (rule.pause) {
      log_line("fired %s:%ld:pause on %s", call_names[call], rule.nth, role_names[role]);
      decision.hold_ms += signal_pause_ms;
    } else if (rule.signal_number != 0) {
      log_line("fired %s:%ld:signal %d on %s", call_names[call], rule.nth, rule.signal_number,
               role_names[role]);
      kill(program, rule.signal_number);
      decision.hold_ms += signal_pause_ms;
    } else {
      log_line("fired %s:%ld:%s on %s", call_names[call], rule.nth,
               rule.error != 0 ? std::strerror(rule.error) : "short", role_names[role]);
      if (rule.error != 0)
        decision.error = rule.error;
      else
        decision.shorten = true;
    }
  }
  return decision;
}

void note_opened(int fd, Role role) {
  if (fd < 0) return;
  if (role == role_none)
    fd_roles.erase(fd);
  else
    fd_roles[fd] = role;
  closed_roles.erase(fd);
}

// The call at a system-call entry: what to change, count and hold.
void on_entry(pid_t tid, Tracee& tracee) {
  user_regs_struct regs{};
  if (ptrace(PTRACE_GETREGS, tid, nullptr, &regs) != 0) return;
  CallInProgress& call = tracee.call;
  call = CallInProgress{};
  const long number = static_cast<long>(regs.orig_rax);
  Decision decision;
  bool changed = false;
  switch (number) {
    case SYS_open:
    case SYS_openat: {
      const bool at = number == SYS_openat;
      const std::string path = read_string(tid, at ? regs.rsi : regs.rdi);
      call.open_flags = static_cast<int>(at ? regs.rdx : regs.rsi);
      call.role = role_of_path(path);
      call.call = call_open;
      if (call.role == role_none)
        call.open_path = path;
      else
        decision = decide(call_open, call.role);
      break;
    }
    case SYS_read:
    case SYS_write:
    case SYS_ftruncate:
    case SYS_close: {
      call.fd = static_cast<int>(regs.rdi);
      call.role = role_of_fd(call.fd);
      call.call = number == SYS_read    ? call_read
                  : number == SYS_write ? call_write
                  : number == SYS_close ? call_close
                                        : call_ftruncate;
      if (call.role == role_none) {
        if (number == SYS_close && closed_roles.count(call.fd) != 0)
          log_line("reclose %s %d", role_names[closed_roles[call.fd]], call.fd);
        return;  // not a call of ours
      }
      if (call.call == call_write) {
        // The whole call counts as a write in progress, its delay and any
        // signal it raises included.
        ++writes_in_progress[call.role];
      }
      decision = decide(call.call, call.role);
      if (call.call == call_write && call.role == role_result) decision.hold_ms += write_delay_ms;
      if (call.call == call_ftruncate) call.length = static_cast<long long>(regs.rsi);
      if (call.call == call_close) {
        if (writes_in_progress[call.role] != 0) log_line("overlap close %s", role_names[call.role]);
        fd_roles.erase(call.fd);
        closed_roles[call.fd] = call.role;
      }
      if ((call.call == call_read || call.call == call_write) && decision.error == 0) {
        unsigned long long asked = regs.rdx;
        if (decision.shorten && asked > 1) asked /= 2;
        if (call.call == call_read && read_limit > 0 &&
            asked > static_cast<unsigned long long>(read_limit))
          asked = static_cast<unsigned long long>(read_limit);
        changed = asked != regs.rdx;
        regs.rdx = asked;
      }
      break;
    }
    default:
      return;
  }
  call.number = number;
  call.fail_with = decision.error;
  // A failing close is still made: Linux releases the descriptor anyway.
  if (decision.error != 0 && call.call != call_close) {
    regs.orig_rax = static_cast<unsigned long long>(-1);  // the kernel skips it
    changed = true;
  }
  if (changed) ptrace(PTRACE_SETREGS, tid, nullptr, &regs);
  if (decision.hold_ms > 0) {
    tracee.held = true;
    tracee.resume_at = Clock::now() + std::chrono::milliseconds(decision.hold_ms);
  }
}

// The call at its exit: the injected result, the log line, the bookkeeping.
void on_exit(pid_t tid, Tracee& tracee) {
  CallInProgress& call = tracee.call;
  if (call.number < 0) return;
  user_regs_struct regs{};
  if (ptrace(PTRACE_GETREGS, tid, nullptr, &regs) != 0) return;
  long long result = static_cast<long long>(regs.rax);
  if (call.fail_with != 0) {
    result = -call.fail_with;
    regs.rax = static_cast<unsigned long long>(result);
    ptrace(PTRACE_SETREGS, tid, nullptr, &regs);
  }
  const char* role = role_names[call.role];
  switch (call.call) {
    case call_open:
      if (call.role == role_none) {
        // The run has no business writing anywhere but its result file.
        if (result >= 0 && (call.open_flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0)
          log_line("open other file for writing: %s", call.open_path.c_str());
      } else if (result < 0) {
        log_line("open %s -1 %lld", role, -result);
      } else {
        log_line("open %s %lld", role, result);
      }
      note_opened(static_cast<int>(result), call.role);
      break;
    case call_read:
    case call_write:
    case call_ftruncate:
    case call_close: {
      if (call.call == call_write) --writes_in_progress[call.role];
      const char* name = call_names[call.call];
      if (result < 0)
        log_line("%s %s -1 %lld", name, role, -result);
      else if (call.call == call_ftruncate)
        log_line("%s %s %lld %lld", name, role, result, call.length);
      else
        log_line("%s %s %lld", name, role, result);
      break;
    }
    default:
      break;
  }
  call = CallInProgress{};
}

bool at_entry(pid_t tid, bool& entry) {
  __ptrace_syscall_info info{};
  if (ptrace(PTRACE_GET_SYSCALL_INFO, tid, sizeof info, &info) <= 0) return false;
  if (info.op == PTRACE_SYSCALL_INFO_ENTRY)
    entry = true;
  else if (info.op == PTRACE_SYSCALL_INFO_EXIT)
    entry = false;
  else
    return false;
  return true;
}

void resume(pid_t tid, int signal_number = 0) {
  ptrace(PTRACE_SYSCALL, tid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal_number)));
}

bool program_ended = false;
int program_status = 0;

void on_stop(pid_t tid, int status) {
  const bool known = tracees.count(tid) != 0;
  Tracee& tracee = tracees[tid];
  if (WIFEXITED(status) || WIFSIGNALED(status)) {
    tracees.erase(tid);
    if (tid == program) {
      program_ended = true;
      program_status = status;
    }
    return;
  }
  if (!WIFSTOPPED(status)) return;
  const int signal_number = WSTOPSIG(status);
  if (signal_number == (SIGTRAP | 0x80)) {
    bool entry = false;
    if (at_entry(tid, entry)) {
      if (entry)
        on_entry(tid, tracee);
      else
        on_exit(tid, tracee);
    }
    if (!tracee.held) resume(tid);
    return;
  }
  // An event stop (clone, exec) or a new thread's first stop passes on
  // nothing; any other stop is a signal for the program.
  if ((status >> 16) != 0 || (!known && signal_number == SIGSTOP)) {
    resume(tid);
    return;
  }
  resume(tid, signal_number);
}

void resume_held(Clock::time_point now) {
  for (auto& [tid, tracee] : tracees) {
    if (tracee.held && tracee.resume_at <= now) {
      tracee.held = false;
      resume(tid);
    }
  }
}

long milliseconds_until_next(Clock::time_point now) {
  long wait = 20;  // a stop always sends SIGCHLD; this only bounds a miss
  for (const auto& [tid, tracee] : tracees) {
    if (!tracee.held) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(tracee.resume_at - now);
    wait = std::min<long>(wait, std::max<long>(0, left.count() + 1));
  }
  return wait;
}

[[noreturn]] void start_program(char** argv, const sigset_t& original_mask) {
  sigprocmask(SIG_SETMASK, &original_mask, nullptr);
  if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
    std::fprintf(stderr, "fault_tracer: ptrace refused: %s\n", std::strerror(errno));
    _exit(125);
  }
  raise(SIGSTOP);
  execv(argv[0], argv);
  _exit(127);
}

[[noreturn]] void end_as_program() {
  if (WIFEXITED(program_status)) _exit(WEXITSTATUS(program_status));
  const int signal_number = WTERMSIG(program_status);
  signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  kill(getpid(), signal_number);
  _exit(128 + signal_number);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) give_up("usage: fault_tracer PROGRAM [ARGUMENT...]");
  read_settings();

  sigset_t watched, original_mask;
  sigemptyset(&watched);
  for (int s : {SIGCHLD, SIGINT, SIGQUIT, SIGHUP, SIGTERM}) sigaddset(&watched, s);
  sigprocmask(SIG_BLOCK, &watched, &original_mask);

  program = fork();
  if (program < 0) give_up("fork failed");
  if (program == 0) start_program(argv + 1, original_mask);

  int status = 0;
  if (waitpid(program, &status, 0) != program || !WIFSTOPPED(status)) {
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));  // the refusal, reported
    give_up("the program did not stop for tracing");
  }
  ptrace(PTRACE_SETOPTIONS, program, nullptr,
         reinterpret_cast<void*>(static_cast<long>(PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE |
                                                   PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL)));
  tracees[program];
  resume(program);

  for (;;) {
    bool stopped_any = false;
    pid_t tid;
    while ((tid = waitpid(-1, &status, __WALL | WNOHANG)) > 0) {
      on_stop(tid, status);
      stopped_any = true;
    }
    if (tid < 0 && errno == ECHILD) break;
    resume_held(Clock::now());
    if (stopped_any) continue;
    const long wait_ms = milliseconds_until_next(Clock::now());
    const timespec timeout{wait_ms / 1000, (wait_ms % 1000) * 1000000};
    const int arrived = sigtimedwait(&watched, nullptr, &timeout);
    if (arrived > 0 && arrived != SIGCHLD && !program_ended) kill(program, arrived);
  }
  if (!program_ended) give_up("lost the program");
  end_as_program();
}
