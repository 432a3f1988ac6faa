// Terminating signals under the WebAssembly system interface: none can
// arrive, so nothing is held and nothing is let in.
#include "process/terminating_signals.h"

void add_signals_held_from_start(sigset_t&) {}

void note_terminating_signals_held(const sigset_t&) {}

bool terminating_signals_held() { return false; }

const sigset_t& mask_letting_terminating_in() {
  static const sigset_t none{};
  return none;
}

void let_terminating_signals_in() {}

void hold_terminating_signals_to_the_end() {}

const sigset_t& terminating_signals() { return mask_letting_terminating_in(); }

TerminatingSignalsHeld::TerminatingSignalsHeld() : before_{} {}
TerminatingSignalsHeld::~TerminatingSignalsHeld() { static_cast<void>(before_); }
