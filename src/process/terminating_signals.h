// Holding back the signals that end the process by default: from the start
// of the run until just before its first line, so that one that arrives
// meanwhile ends the run there, with an earlier report whole; from a short
// write to the cut that takes it back, so that no line is torn; and through
// an ending that writes a diagnostic, so that its message and its status
// are the ones the process ends with.
#ifndef GRADECHECK_PROCESS_TERMINATING_SIGNALS_H_
#define GRADECHECK_PROCESS_TERMINATING_SIGNALS_H_

#include <signal.h>

// Adds SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
// SIGIO, SIGSTKFLT, SIGPWR and the real-time signals to `set`, and the
// console events and SIGPIPE and SIGXFSZ with them: everything a run holds
// from its start. Signals a fault raises, SIGABRT, SIGKILL and the job
// control signals are never held: blocked, a fault would end the process
// all the same, only later and less clearly.
void add_signals_held_from_start(sigset_t& set);

// Notes that the terminating signals are held since the start of the run,
// and `released` the mask that lets them in again (the caller's own mask,
// with SIGPIPE and SIGXFSZ held for the whole run).
void note_terminating_signals_held(const sigset_t& released);

// Whether they are held; the mask that lets them in, for the waits of the
// run, which let them in while they wait.
bool terminating_signals_held();
const sigset_t& mask_letting_terminating_in();

// Lets them in: one that arrived meanwhile acts at once, with its default
// treatment, so the process ends as that signal ends it (128 + N). Called
// just before the first report line. A signal the caller left ignored stays
// ignored, one it left blocked stays blocked.
void let_terminating_signals_in();

// Holds them for the rest of the process, which an ending then closes: one
// that arrives is lost with the process. Costs no system call while they are
// held since the start.
void hold_terminating_signals_to_the_end();

// The signals held, without the console events, SIGPIPE and SIGXFSZ.
const sigset_t& terminating_signals();

// While an object lives, the terminating signals are held again: from a
// short write of a line to the cut that takes it back.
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
