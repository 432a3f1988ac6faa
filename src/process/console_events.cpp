// Console events arrive as signals, whose handler only notes them. They are
// taken at the points where ending the run cannot cut a line: before and
// after each report line, after each read, and while waiting on a file that
// is not ready. So their ending is ordinary code on the run's one thread,
// and the process starts no thread for them. Looking at the note costs no
// system call.
#include "process/console_events.h"

#include <fcntl.h>
#include <poll.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <time.h>

#include <cerrno>
#include <string_view>

#include "process/ending.h"
#include "process/terminating_signals.h"

namespace {

struct ConsoleEvent {
  int signal_number;
  std::string_view name;
  int exit_status;
};

// 130 for control-C is what shells report for a run ended by SIGINT, so a
// script can tell an interrupted report from a finished one.
constexpr ConsoleEvent console_events[] = {
    {SIGINT, "control-C", 130},
    {SIGQUIT, "control-BREAK", 1},
    {SIGHUP, "window-CLOSE", 2},
};

// The console events the run takes.
sigset_t taken_events;
// The signal number of the first console event, noted by its handler.
volatile sig_atomic_t arrived_event = 0;
// While an open may wait (a pipe for a writer), an event jumps back out of
// it: between the last look at the note and the wait itself there is no
// point at which an arrival could be noticed otherwise.
sigjmp_buf open_interrupted;
volatile sig_atomic_t open_waiting = 0;
// Set by an event that arrives once an ending has begun: it cuts short any
// wait of that ending's diagnostics, and nothing else.
volatile sig_atomic_t event_during_ending = 0;

void note_arrived_event(int signal_number) {
  // Once an ending has begun, its diagnostic and status stand: a jump back
  // into an open would let the run go on as if nothing had ended.
  if (ending_begun()) {
    event_during_ending = 1;
    return;
  }
  if (arrived_event == 0) arrived_event = signal_number;  // the first one ends the run
  if (open_waiting) siglongjmp(open_interrupted, 1);
}

// Blocks the taken events and returns the mask to let them in again.
sigset_t hold_events() {
  sigset_t letting_in;
  pthread_sigmask(SIG_BLOCK, &taken_events, &letting_in);
  return letting_in;
}

// While the run waits, the signals that end it are let in as well: a wait
// is no place to cut a line.
const sigset_t* waiting_mask(const sigset_t& letting_in) {
  return terminating_signals_held() ? &mask_letting_terminating_in() : &letting_in;
}

void restore_mask(const sigset_t& mask) {
  const int error = errno;
  pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  errno = error;
}

}  // namespace

void take_console_event() {
  const int signal_number = arrived_event;
  if (signal_number == 0 || ending_begun()) return;
  for (const ConsoleEvent& event : console_events)
    if (event.signal_number == signal_number) end_on_console_event(event.name, event.exit_status);
}

void wait_until_ready(int fd, short events) {
  // The events are held while the note is looked at, and let in again by
  // ppoll itself, so one that arrives in between still ends the wait.
  const sigset_t letting_in = hold_events();
  for (;;) {
    take_console_event();
    pollfd watched{fd, events, 0};
    const int ready = ppoll(&watched, 1, nullptr, waiting_mask(letting_in));
    // Ready, hung up or failed: the call that follows finds out which.
    if (ready > 0 || (ready < 0 && errno != EINTR)) break;
  }
  restore_mask(letting_in);
}

bool wait_for_room_in_ending(int fd) {
  const sigset_t letting_in = hold_events();
  const timespec no_wait{0, 0};
  // The signals that end the process stay held through an ending (its
  // status stands); one that arrives cuts the wait short all the same, as
  // an event does, through a descriptor that reports it. That descriptor is
  // made only when the stream has no room at the first look.
  static int signal_fd = -1;
  pollfd watched[2] = {{fd, POLLOUT, 0}, {signal_fd, POLLIN, 0}};
  bool looked = false;
  int polled;
  for (;;) {
    // Once an event has come, there is only a look, no wait: a stream with
    // room still gets the diagnostic.
    const bool waits = looked && !event_during_ending;
    polled = ppoll(watched, 2, waits ? nullptr : &no_wait, &letting_in);
    if (polled < 0 && errno == EINTR) continue;
    if (polled != 0 || waits || event_during_ending) break;
    looked = true;
    if (signal_fd < 0) signal_fd = signalfd(-1, &terminating_signals(), SFD_CLOEXEC | SFD_NONBLOCK);
    watched[1].fd = signal_fd;
  }
  restore_mask(letting_in);
  // Room, a reader gone or a descriptor that is no stream: the write that
  // follows finds out which.
  return polled < 0 || watched[0].revents != 0;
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

void install_console_event_handler() {
  sigemptyset(&taken_events);
  struct sigaction noting {};
  noting.sa_handler = note_arrived_event;
  noting.sa_flags = SA_RESTART;  // a noted event interrupts nothing
  for (const ConsoleEvent& event : console_events) sigaddset(&noting.sa_mask, event.signal_number);
  for (const ConsoleEvent& event : console_events) {
    struct sigaction before {};
    if (sigaction(event.signal_number, &noting, &before) != 0) continue;
    // A signal the caller chose to ignore (nohup, say) stays ignored, and
    // one that slipped in while the handler was set is forgotten.
    if (before.sa_handler == SIG_IGN) {
      sigaction(event.signal_number, &before, nullptr);
      if (arrived_event == event.signal_number) arrived_event = 0;
      continue;
    }
    sigaddset(&taken_events, event.signal_number);
  }
  // SIGPIPE and SIGXFSZ stay blocked for the whole run: a write to a pipe
  // nobody reads then fails with EPIPE and a write beyond the file-size
  // limit with EFBIG, and the run reports it like any refused write instead
  // of dying half-way through a line. Blocked works as ignored here, since
  // the run starts no other program. The signals that end the process are
  // held until the first line is cut (terminating_signals.h). One call
  // holds them all.
  sigset_t held;
  sigemptyset(&held);
  add_signals_held_from_start(held);
  for (const ConsoleEvent& event : console_events) sigdelset(&held, event.signal_number);
  sigset_t callers_mask;
  pthread_sigmask(SIG_BLOCK, &held, &callers_mask);
  sigset_t released = callers_mask;
  sigaddset(&released, SIGPIPE);
  sigaddset(&released, SIGXFSZ);
  // The events are taken even when the caller left them blocked; what else
  // the caller blocked stays blocked.
  bool events_blocked = false;
  for (const ConsoleEvent& event : console_events) {
    if (sigismember(&taken_events, event.signal_number) &&
        sigismember(&released, event.signal_number)) {
      sigdelset(&released, event.signal_number);
      events_blocked = true;
    }
  }
  if (events_blocked) pthread_sigmask(SIG_UNBLOCK, &taken_events, nullptr);
  note_terminating_signals_held(released);
}

WriteSection::WriteSection() { take_console_event(); }
WriteSection::~WriteSection() { take_console_event(); }
