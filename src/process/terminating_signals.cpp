// The signals a run holds from its start. Reading a typical case takes a
// few microseconds, so holding them until the first line delays one by no
// more than that; every wait of the run lets them in, and the one mask call
// that installs the console events holds them, so a typical run pays a
// single call more to let them in again.
#include "process/terminating_signals.h"

#include <cerrno>
#include <initializer_list>

namespace {

// Everything but these is held: the signals a fault raises and SIGABRT,
// which end the process whatever the mask; SIGKILL and SIGSTOP, which no
// mask holds; and those whose default is to stop, continue or be ignored.
constexpr int never_held[] = {
    SIGILL,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,  SIGSEGV, SIGSYS, SIGKILL,
    SIGSTOP, SIGCHLD, SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG, SIGWINCH,
};

bool held_since_start = false;
sigset_t released_mask;

sigset_t terminating_set() {
  sigset_t set;
  sigemptyset(&set);
  add_signals_held_from_start(set);
  for (int signal_number : {SIGINT, SIGQUIT, SIGHUP, SIGPIPE, SIGXFSZ})
    sigdelset(&set, signal_number);
  return set;
}

}  // namespace

void add_signals_held_from_start(sigset_t& set) {
  sigset_t all;
  // glibc keeps the real-time signals it uses itself out of a full set.
  sigfillset(&all);
  for (int signal_number : never_held) sigdelset(&all, signal_number);
  sigorset(&set, &set, &all);  // glibc
}

void note_terminating_signals_held(const sigset_t& released) {
  released_mask = released;
  held_since_start = true;
}

bool terminating_signals_held() { return held_since_start; }

const sigset_t& mask_letting_terminating_in() { return released_mask; }

void let_terminating_signals_in() {
  if (!held_since_start) return;
  held_since_start = false;
  const int error = errno;
  pthread_sigmask(SIG_SETMASK, &released_mask, nullptr);
  errno = error;
}

const sigset_t& terminating_signals() {
  static const sigset_t held = terminating_set();
  return held;
}

void hold_terminating_signals_to_the_end() {
  if (held_since_start) return;
  const int error = errno;
  pthread_sigmask(SIG_BLOCK, &terminating_signals(), nullptr);
  errno = error;
}

TerminatingSignalsHeld::TerminatingSignalsHeld() {
  pthread_sigmask(SIG_BLOCK, &terminating_signals(), &before_);
}

TerminatingSignalsHeld::~TerminatingSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}
