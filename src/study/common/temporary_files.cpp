// The handler may run at any instant, so it reads only a fixed table of
// plain arrays, calls only unlink, sigaction and raise (all async-signal-
// safe), and a slot is marked in use only once its name is complete.
#include "study/common/temporary_files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

// A run has at most two outputs open at once (a table and a picture).
constexpr int slots = 4;
constexpr std::array<int, 4> removing_signals{SIGINT, SIGTERM, SIGHUP, SIGPIPE};

struct Slot {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};

Slot table[slots];
bool handler_installed = false;

extern "C" void remove_temporaries_and_end(int signal_number) {
  const int saved = errno;
  for (Slot& slot : table)
    if (slot.used) ::unlink(slot.path);
  errno = saved;
  // SA_RESETHAND has put back the default action and SA_NODEFER lets the
  // signal in at once: the process ends as the signal ends it.
  ::raise(signal_number);
}

void install_handler() {
  handler_installed = true;
  struct sigaction action {};
  action.sa_handler = remove_temporaries_and_end;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : removing_signals) sigaddset(&action.sa_mask, signal_number);
  for (const int signal_number : removing_signals) {
    struct sigaction before {};
    if (::sigaction(signal_number, nullptr, &before) != 0) continue;
    if (before.sa_handler == SIG_IGN) continue;  // as nohup leaves SIGHUP
    // Its own signal stays out of the mask, so the raise acts at once.
    struct sigaction own = action;
    sigdelset(&own.sa_mask, signal_number);
    ::sigaction(signal_number, &own, nullptr);
  }
}

int free_slot() {
  for (int i = 0; i < slots; ++i)
    if (!table[i].used) return i;
  return -1;
}

}  // namespace

TemporaryFile create_temporary(const std::string& pattern) {
  TemporaryFile file;
  if (pattern.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return file;
  }
  sigset_t held, before;
  sigemptyset(&held);
  for (const int signal_number : removing_signals) sigaddset(&held, signal_number);
  ::sigprocmask(SIG_BLOCK, &held, &before);
  if (!handler_installed) install_handler();
  const int slot = free_slot();
  int error = EMFILE;
  if (slot >= 0) {
    Slot& place = table[slot];
    std::memcpy(place.path, pattern.c_str(), pattern.size() + 1);
    file.fd = ::mkostemp(place.path, O_CLOEXEC);
    error = errno;
    if (file.fd >= 0) {
      place.used = 1;
      file.slot = slot;
      file.path = place.path;
    }
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return file;
}

void forget_temporary(int slot) {
  if (slot >= 0 && slot < slots) table[slot].used = 0;
}
