// Connecting a named file in the working directory: full path, read-write
// with create, a read-only retry, one direction only for pipes, devices and
// sockets (the result file), or for reading alone (the input file), and one
// mapping from errno onto the diagnostics.
#ifndef GRADECHECK_PROCESS_CONNECTED_FILE_H_
#define GRADECHECK_PROCESS_CONNECTED_FILE_H_

#include <sys/types.h>

#include <optional>
#include <string_view>

#include "process/ending.h"
#include "process/file_path.h"

// Which file a regular file is, as seen when it was connected.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};

struct ConnectedFile {
  int fd = -1;
  int file_number = 0;
  FilePath path;           // the name every diagnostic of the file shows
  bool read_only = false;  // only a read-only open succeeded
  bool regular = false;    // a regular file, which can be cut to a length
  // Set for a regular file the run found; unset for one it created itself,
  // which can be no other file of the run.
  std::optional<FileIdentity> identity;
  long long length = 0;  // of a regular file, when it was connected
};

// Opens `name`, a file the run writes, relative to the working directory,
// which stays the run's own folder even when it is renamed or replaced
// meanwhile; `directory` (working_directory() of the run) only names the
// file in diagnostics. Opens it for reading and writing, creating it empty
// when missing, and once more for reading only when access is refused. A FIFO, character
// device or socket is opened for writing alone and without waiting for a
// reader: a FIFO without one refuses the open (ENXIO).
// The file never takes descriptor 0, 1 or 2: a standard stream the caller
// left closed is opened on /dev/null instead. Registers the file with the
// endings. Ends the run through fail_run when it cannot be opened.
ConnectedFile connect_file(const FilePath& directory, std::string_view name, int file_number);

// Opens `name` relative to the working directory for reading alone,
// creating it empty when missing, as the input file is only ever read.
// One open suits every kind
// with no look at the file first; the open does not wait for a pipe's
// writer, and the file stays non-blocking: a read that would wait fails
// with EAGAIN, and the reader waits where console events are let in.
// `regular` stays false (the kind is not looked at) and `read_only` is
// true. Otherwise as connect_file.
ConnectedFile connect_file_for_reading(const FilePath& directory, std::string_view name,
                                       int file_number);

// Ends the run with "open failure" for `file`, the system's text for a busy
// file above it, when `file` is a regular file and `other` is open on the
// same one: a report written there would overwrite the input it is made
// from. Other kinds may well be shared (a terminal to read and write).
void refuse_same_file(const ConnectedFile& file, const ConnectedFile& other);

// How a refused open is reported: the diagnostic's number, and whether the
// system's own text for the error goes above it.
struct ConnectionFailure {
  ErrorNumber number;
  bool passes_system_error;
};
ConnectionFailure connection_failure_for(int error);

// Ends the run with the diagnostic the table gives for a refused
// connection of the file: `error` is the errno of the refusal.
[[noreturn]] void fail_connection(int file_number, std::string_view path, int error);

// Whether a refused read-write open is worth retrying for reading only.
bool open_retries_read_only(int error);

#endif  // GRADECHECK_PROCESS_CONNECTED_FILE_H_
