// Connecting files, and the one table from errno onto the diagnostics.
#include "process/connected_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "process/console_events.h"

ConnectionFailure connection_failure_for(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return {ErrorNumber::file_not_found, false};
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return {ErrorNumber::permission_denied, false};
    case EMFILE:
    case ENFILE:
      return {ErrorNumber::open_failure, false};
    case ENXIO:
    case ENODEV:
      return {ErrorNumber::no_such_device, false};
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case EILSEQ:
      return {ErrorNumber::file_name_error, false};
    default:
      return {ErrorNumber::open_failure, true};
  }
}

void fail_connection(int file_number, std::string_view path, int error) {
  const ConnectionFailure failure = connection_failure_for(error);
  fail_run(failure.number, file_number, path,
           failure.passes_system_error ? std::optional<int>(error) : std::nullopt);
}

bool open_retries_read_only(int error) {
  // A directory is refused outright: opened for reading it would not be a
  // file to read or write.
  return error == EACCES || error == EPERM || error == EROFS;
}

namespace {

// A pipe, a terminal or a socket carries bytes one way per open: opened for
// reading and writing, the run would hold the other end of its own pipe, so
// an input would never end and a report would never miss its reader.
bool carries_one_way(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode) || S_ISSOCK(mode); }

int open_retrying_interrupts(const char* path, int flags) {
  int fd;
  do {
    // A device may keep an open waiting (a terminal line for its carrier,
    // say): a console event must be able to end the run.
    fd = open_letting_events_in(path, flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Descriptors 0, 1 and 2 are the standard streams even when the caller
// closed them (`2>&-`): a file connected there would receive the
// diagnostics. So a file that got one is moved above them, and each closed
// stream is opened on /dev/null, which takes whatever is written to it.
// open(2) hands out the lowest free number, so a file numbered 3 or more
// means all three streams are open: the check costs no system call.
int clear_of_standard_streams(int fd) {
  if (fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  close(fd);
  for (;;) {
    const int null_stream = open("/dev/null", O_RDWR);
    if (null_stream < 0) break;  // the stream stays closed, and writes to it fail
    if (null_stream > STDERR_FILENO) {
      close(null_stream);
      break;
    }
  }
  errno = error;
  return moved;
}

struct Opened {
  int fd;
  int error;  // the refusal that counts, when fd < 0
  bool read_only;
};

// One open of `path` in the way its kind asks for: a one-way file for
// writing only, without waiting for a reader, and anything else (a missing
// file included) read-write with create.
Opened open_as(const char* path, bool one_way) {
  Opened opened{-1, 0, false};
  int flags = O_RDWR | O_CREAT;
  if (one_way) {
    // Without a reader, a pipe refuses a writer at once (ENXIO).
    flags = O_WRONLY | O_NONBLOCK;
  }
  opened.fd = open_retrying_interrupts(path, flags);
  opened.error = errno;
  if (opened.fd < 0 && open_retries_read_only(opened.error)) {
    // The refusal that counts is the first one: a file that could not be
    // created for lack of access is missing to the retry, yet was denied.
    opened.fd = open_retrying_interrupts(path, O_RDONLY | (flags & O_NONBLOCK));
    opened.read_only = opened.fd >= 0;
  }
  // Reads and writes wait as usual; the run waits in ppoll beforehand.
  if (opened.fd >= 0 && one_way) fcntl(opened.fd, F_SETFL, 0);
  return opened;
}

// Hands the opened file to the run: clear of the standard streams and
// registered with the endings; a refused open ends the run.
void finish_connection(ConnectedFile& file, Opened opened) {
  if (opened.fd >= 0) {
    opened.fd = clear_of_standard_streams(opened.fd);
    opened.error = errno;
  }
  if (opened.fd < 0) fail_connection(file.file_number, file.path.view(), opened.error);
  file.fd = opened.fd;
  file.read_only = opened.read_only;
  register_connected_file(file.file_number, file.fd, file.path.view());
}

}  // namespace

ConnectedFile connect_file(const FilePath& directory, std::string_view name, int file_number) {
  ConnectedFile file;
  file.file_number = file_number;
  file.path = full_path_of(directory, name);
  const FilePath relative(name);
  const char* open_name = relative.c_str();

  // The kind decides how to open, so it is looked at first. A regular file
  // is taken to stay one; the kind of anything else is checked again once
  // it is open, and a file replaced in between is opened again the way its
  // new kind asks for. A missing name is opened read-write, to be created,
  // and so is anything stat cannot look at: open reports why.
  struct stat status {};
  const bool looked = stat(open_name, &status) == 0;
  bool one_way = looked && carries_one_way(status.st_mode);
  Opened opened{-1, 0, false};
  bool settled = false;
  if (!looked && errno == ENOENT) {
    // A missing file is created as a new one: what comes of that is a
    // regular file of this run's own, with no need to look at it again.
    // One that appeared in between (EEXIST, a dangling link included) is
    // opened as any other below; any other refusal is the open's.
    opened.fd = open_retrying_interrupts(open_name, O_RDWR | O_CREAT | O_EXCL);
    opened.error = errno;
    file.regular = opened.fd >= 0;
    settled = opened.fd >= 0 || opened.error != EEXIST;
  }
  for (int attempt = 0; !settled; ++attempt) {
    opened = open_as(open_name, one_way);
    if (opened.fd < 0) break;
    if (looked && attempt == 0 && S_ISREG(status.st_mode)) {
      file.regular = true;
      file.identity = FileIdentity{status.st_dev, status.st_ino};
      file.length = status.st_size;
      break;
    }
    const bool known = fstat(opened.fd, &status) == 0;
    file.regular = known && S_ISREG(status.st_mode);
    if (file.regular) {
      file.identity = FileIdentity{status.st_dev, status.st_ino};
      file.length = status.st_size;
    }
    if (!known || carries_one_way(status.st_mode) == one_way || attempt > 0) break;
    close(opened.fd);
    one_way = !one_way;
  }
  finish_connection(file, opened);
  return file;
}

ConnectedFile connect_file_for_reading(const FilePath& directory, std::string_view name,
                                       int file_number) {
  ConnectedFile file;
  file.file_number = file_number;
  file.path = full_path_of(directory, name);
  // Read-only suits every kind: a regular file, a pipe that must not be
  // held open for writing by the run itself, a device. Without O_NONBLOCK
  // the open of a pipe would wait for a writer where no console event can
  // end the run; the reader waits in ppoll instead.
  Opened opened{-1, 0, true};
  const FilePath relative(name);
  opened.fd = open_retrying_interrupts(relative.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK);
  opened.error = errno;
  finish_connection(file, opened);
  return file;
}

void refuse_same_file(const ConnectedFile& file, const ConnectedFile& other) {
  if (!file.identity) return;
  struct stat status {};
  if (fstat(other.fd, &status) != 0 || !S_ISREG(status.st_mode)) return;
  if (status.st_dev == file.identity->device && status.st_ino == file.identity->inode)
    fail_connection(file.file_number, file.path.view(), EBUSY);
}
