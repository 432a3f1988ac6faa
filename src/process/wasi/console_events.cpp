// Console events under the WebAssembly system interface: there are none. A
// page runs a case to its end in one call, with no signal to take and no
// file that makes it wait (its files are in memory), so every point where
// the POSIX run takes an event or waits passes straight on.
#include "process/console_events.h"

#include <fcntl.h>

void install_console_event_handler() {}

void take_console_event() {}

void wait_until_ready(int, short) {}

int open_letting_events_in(const char* path, int flags, mode_t mode) {
  return open(path, flags, mode);
}

bool wait_for_room_in_ending(int) { return true; }

WriteSection::WriteSection() = default;
WriteSection::~WriteSection() = default;
