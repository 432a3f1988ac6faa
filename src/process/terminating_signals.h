// Holding back the signals that end the process by default, for the few
// system calls that must not be parted: a report line and the cut behind it.
#ifndef GRADECHECK_PROCESS_TERMINATING_SIGNALS_H_
#define GRADECHECK_PROCESS_TERMINATING_SIGNALS_H_

#include <signal.h>

// While an object lives, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM,
// SIGPROF, SIGXCPU, SIGIO, SIGSTKFLT, SIGPWR and the real-time signals are
// blocked. One that arrives meanwhile acts the moment the object goes, with
// its default treatment: the process ends as that signal ends it. A signal
// the caller left ignored stays ignored. The console events are not
// touched: their handler only notes them.
class TerminatingSignalsHeld {
 public:
  TerminatingSignalsHeld();
  ~TerminatingSignalsHeld();
  TerminatingSignalsHeld(const TerminatingSignalsHeld&) = delete;
  TerminatingSignalsHeld& operator=(const TerminatingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

#endif  // GRADECHECK_PROCESS_TERMINATING_SIGNALS_H_
