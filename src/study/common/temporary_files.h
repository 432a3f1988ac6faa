// The temporary files of outputs not yet committed, known to the signal
// handler: an interrupted run (control-C, a closed terminal, kill, a
// reader gone from its pipe) removes them before it ends, and ends as the
// signal would have ended it.
#ifndef GRADECHECK_STUDY_COMMON_TEMPORARY_FILES_H_
#define GRADECHECK_STUDY_COMMON_TEMPORARY_FILES_H_

#include <string>

struct TemporaryFile {
  int fd = -1;
  int slot = -1;     // its place in the table of the handler
  std::string path;  // the name mkstemp gave it
};

// Creates "<pattern>" (ending in XXXXXX) as mkostemp does, mode 0600 and
// close-on-exec, and registers it, with SIGINT, SIGTERM, SIGHUP and
// SIGPIPE held in between so no signal falls between the two. The first
// call installs the handler for each of those signals the caller did not
// leave ignored. Returns fd -1 with errno set when the file cannot be
// made (or the table is full: EMFILE).
TemporaryFile create_temporary(const std::string& pattern);

// Takes the file out of the table: call after it is renamed or removed.
// A signal in between removes a name that is no longer there.
void forget_temporary(int slot);

#endif  // GRADECHECK_STUDY_COMMON_TEMPORARY_FILES_H_
