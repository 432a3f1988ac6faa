// The temporary file is created by mkstemp (mode 0600) and given the mode
// a new file would have had (0666 less the umask) before the rename.
#include "study/common/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "study/common/study_error.h"

namespace {

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(int fd, std::string name, std::string temporary)
    : fd_(fd), name_(std::move(name)), temporary_(std::move(temporary)) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      temporary_(std::move(other.temporary_)),
      buffer_(std::move(other.buffer_)),
      done_(std::exchange(other.done_, true)) {}

OutputFile OutputFile::standard_output() { return OutputFile(1, "standard output", ""); }

OutputFile OutputFile::named(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) throw StudyError("cannot write " + path + ": no file name");
  std::string temporary = folder + "." + base + ".XXXXXX";
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) throw StudyError(with_system_error("cannot write " + path, errno));
  return OutputFile(fd, path, std::string(pattern.data()));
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
  if (temporary_.empty()) return;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(temporary_.c_str());
}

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
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  buffer_.clear();
}

void OutputFile::commit() {
  if (done_) return;
  flush();
  if (temporary_.empty()) {
    done_ = true;
    return;
  }
  if (::fchmod(fd_, new_file_mode()) != 0 || ::fsync(fd_) != 0) fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) fail(errno);
  if (::rename(temporary_.c_str(), name_.c_str()) != 0) fail(errno);
  done_ = true;
}
