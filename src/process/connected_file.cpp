// Connecting files, and the one table from errno onto the diagnostics.
#include "process/connected_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "process/console_events.h"

std::string full_path_of(std::string_view name) {
  std::vector<char> directory(max_full_path_length + 1);
  // A working directory that does not fit is longer than any usable path.
  if (getcwd(directory.data(), directory.size()) == nullptr)
    return std::string(name);
  std::string path(directory.data());
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  if (path.size() > max_full_path_length) return std::string(name);
  return path;
}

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

bool open_retries_read_only(int error) {
  // A directory is refused outright: opened for reading it would not be a
  // file to read or write.
  return error == EACCES || error == EPERM || error == EROFS;
}

namespace {

int open_retrying_interrupts(const char* path, int flags) {
  int fd;
  do {
    // A pipe opened for reading waits for a writer, a terminal line may
    // wait for its carrier: a console event must be able to end the run.
    fd = open_letting_events_in(path, flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

ConnectedFile connect_file(std::string_view name, int file_number) {
  ConnectedFile file;
  file.file_number = file_number;
  file.path = full_path_of(name);
  const char* open_name = file.path.c_str();

  file.fd = open_retrying_interrupts(open_name, O_RDWR | O_CREAT);
  int error = errno;
  if (file.fd < 0 && open_retries_read_only(error)) {
    // The refusal that counts is the first one: a file that could not be
    // created for lack of access is missing to the retry, yet was denied.
    file.fd = open_retrying_interrupts(open_name, O_RDONLY);
    file.read_only = file.fd >= 0;
  }
  if (file.fd < 0) {
    const ConnectionFailure failure = connection_failure_for(error);
    fail_run(failure.number, file_number, file.path,
             failure.passes_system_error ? std::optional<int>(error)
                                         : std::nullopt);
  }
  struct stat status {};
  file.regular = fstat(file.fd, &status) == 0 && S_ISREG(status.st_mode);
  register_connected_file(file_number, file.fd, file.path);
  return file;
}
