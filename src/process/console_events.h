// Console events: control-C (SIGINT), control-BREAK (SIGQUIT) and the
// window closing (SIGHUP). Their handler only notes an arrival; the run takes
// the note at points where ending it cannot cut a report line.
#ifndef GRADECHECK_PROCESS_CONSOLE_EVENTS_H_
#define GRADECHECK_PROCESS_CONSOLE_EVENTS_H_

#include <sys/types.h>

// Takes the three signals as console events (a signal the caller left
// ignored stays ignored; one left blocked is taken all the same), and keeps
// SIGPIPE and SIGXFSZ from ending the run: writes fail with EPIPE and EFBIG
// instead. Call once, before any file is connected.
void install_console_event_handler();

// Ends the run through the console-event ending when an event has arrived;
// returns otherwise, and always once another ending has begun. Costs no
// system call.
void take_console_event();

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT), or has hung up
// or failed. A console event that arrives meanwhile ends the run. For files
// that may keep a read or write waiting: pipes, terminals, devices.
void wait_until_ready(int fd, short events);

// open(2), with the console events let in while it waits: one that
// arrives ends the run, unless an ending has begun already.
int open_letting_events_in(const char* path, int flags, mode_t mode);

// For the endings' own diagnostics: waits until `fd` has room for a write,
// with the console events let in. An event that arrives once the ending has
// begun, during the wait or before it, cuts the wait short, and so does a
// terminating signal, which the ending holds: false when there is no room
// then, and the ending gives up its remaining diagnostics. True when a write
// may go ahead.
bool wait_for_room_in_ending(int fd);

// Brackets the write of one report line: a console event is taken just
// before it starts and just after it ends, never in the middle of it.
class WriteSection {
 public:
  WriteSection();
  ~WriteSection();
  WriteSection(const WriteSection&) = delete;
  WriteSection& operator=(const WriteSection&) = delete;
};

#endif  // GRADECHECK_PROCESS_CONSOLE_EVENTS_H_
