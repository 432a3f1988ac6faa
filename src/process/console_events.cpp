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

#include <cerrno>
#include <string_view>

#include "process/ending.h"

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

void note_arrived_event(int signal_number) {
  if (arrived_event == 0) arrived_event = signal_number;  // the first one ends the run
  if (open_waiting) siglongjmp(open_interrupted, 1);
}

}  // namespace

void take_console_event() {
  if (ending_begun()) return;
  const int signal_number = arrived_event;
  for (const ConsoleEvent& event : console_events)
    if (event.signal_number == signal_number)
      end_on_console_event(event.name, event.exit_status);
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
