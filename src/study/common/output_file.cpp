// The temporary file is created by mkstemp (mode 0600) and given, before
// the rename, the permissions of the file it replaces, or those a new file
// would have had (0666 less the umask). Set-user-ID and the like are not
// carried over: the new file is the writer's own.
#include "study/common/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "study/common/study_error.h"
#include "study/common/temporary_files.h"

namespace {

// Collects bytes in memory and sends them to standard output, straight into an existing target, or
// into a temporary file that is renamed over the target. write() adds to the buffer and flush()
// empties it. An output must be finished with commit(), since the destructor discards one that is
// not done; done_ is set on either ending, and a failed system call discards before it throws.
mode_t new_file_mode() {
  // The mask can be read only by setting it, hence the second call that puts it back. A mask of
  // 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

// The source becomes done and holds no descriptor, so its destructor leaves the temporary file to
// the new owner.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owned_(other.owned_),
      name_(std::move(other.name_)),
      temporary_(std::move(other.temporary_)),
      temporary_slot_(std::exchange(other.temporary_slot_, -1)),
      replaced_(std::move(other.replaced_)),
      permissions_(other.permissions_),
      buffer_(std::move(other.buffer_)),
      done_(std::exchange(other.done_, true)) {}

OutputFile OutputFile::standard_output() { return OutputFile(1, "standard output"); }

OutputFile OutputFile::named(const std::string& path) { return named(path, output_target(path)); }

OutputFile OutputFile::named(const std::string& path, const OutputTarget& target) {
  if (target.kind == OutputTarget::Kind::direct) {
    int fd;
    do fd = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) throw StudyError(with_system_error("cannot write " + path, errno));
    OutputFile out(fd, path);
    out.owned_ = true;
    return out;
  }
  const std::size_t slash = target.path.rfind('/');
  // The folder keeps its slash: "out/a.csv" gives "out/" and "a.csv", hence the template
  // "out/.a.csv.XXXXXX". Staying in the target's folder lets rename() work, as it cannot cross
  // file systems.
  const std::string folder = slash == std::string::npos ? "" : target.path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target.path : target.path.substr(slash + 1);
  if (base.empty()) throw StudyError("cannot write " + path + ": no file name");
  const TemporaryFile temporary = create_temporary(folder + "." + base + ".XXXXXX");
  if (temporary.fd < 0) throw StudyError(with_system_error("cannot write " + path, errno));
  OutputFile out(temporary.fd, path);
  out.owned_ = true;
  out.temporary_ = temporary.path;
  out.temporary_slot_ = temporary.slot;
  out.replaced_ = target.path;
  out.permissions_ =
      target.kind == OutputTarget::Kind::regular ? target.permissions : new_file_mode();
  return out;
}

OutputFile OutputFile::for_option(const std::string& path) {
  if (path.empty() || path == "-") return standard_output();
  return named(path);
}

OutputFile::~OutputFile() {
  if (!done_) discard();
}

void OutputFile::discard() {
  done_ = true;
  if (owned_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  forget_temporary(std::exchange(temporary_slot_, -1));
}

// The error number comes in by value because close and unlink in discard() may change errno before
// the message is made.
void OutputFile::fail(int error_number) {
  discard();
  throw StudyError(with_system_error("cannot write " + name_, error_number));
}

void OutputFile::write(std::string_view bytes) {
  buffer_ += bytes;
  flush_if_full();
}

void OutputFile::flush() {
  const char* data = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    // A write may take only part of the bytes; the loop goes on from the first one not taken.
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  buffer_.clear();
}

void OutputFile::commit() {
  if (done_) return;
  flush();
  if (!owned_) {
    done_ = true;
    return;
  }
  if (temporary_.empty()) {
    // fd_ is cleared before the result is looked at, so that discard(), reached through fail(),
    // does not close the same number twice.
    const int closed = ::close(std::exchange(fd_, -1));
    if (closed != 0) fail(errno);
    done_ = true;
    return;
  }
  // Permissions and data are settled while the descriptor is open and before the rename, so a
  // failure up to here leaves the old file untouched.
  if (::fchmod(fd_, permissions_) != 0 || ::fsync(fd_) != 0) fail(errno);
  const int closed = ::close(std::exchange(fd_, -1));
  if (closed != 0) fail(errno);
  if (::rename(temporary_.c_str(), replaced_.c_str()) != 0) fail(errno);
  forget_temporary(std::exchange(temporary_slot_, -1));
  done_ = true;
}
