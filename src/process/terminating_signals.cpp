// The signals whose default action ends the process and which a program
// may block. Those a fault raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP,
// SIGSYS) and SIGABRT are left alone: blocked, they would end the process
// all the same, only later and less clearly. SIGPIPE and SIGXFSZ are
// blocked for the whole run already (console_events.cpp).
#include "process/terminating_signals.h"

namespace {

constexpr int terminating_signals[] = {
    SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
    SIGXCPU, SIGIO,   SIGSTKFLT, SIGPWR,
};

sigset_t terminating_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : terminating_signals) sigaddset(&set, signal_number);
  // glibc keeps the real-time signals it uses itself out of any mask.
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    sigaddset(&set, signal_number);
  return set;
}

}  // namespace

TerminatingSignalsHeld::TerminatingSignalsHeld() {
  static const sigset_t held = terminating_set();
  pthread_sigmask(SIG_BLOCK, &held, &before_);
}

TerminatingSignalsHeld::~TerminatingSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}
