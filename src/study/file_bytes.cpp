// The size from fstat is only a first guess: a file that grows while it is
// read, or a pipe, is read to its end all the same.
#include "study/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "study/study_error.h"

namespace {

// Reads a whole file or pipe into one heap buffer that doubles when full. Descriptor owns the open
// file, so a throw closes it just as the normal return does; it cannot be copied, since two owners
// would close one number twice. A failed open leaves a negative number, which is not closed.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileBytes FileBytes::read(const std::string& path) {
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw StudyError(with_system_error("cannot read " + path, errno));
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) throw StudyError(with_system_error("cannot read " + path, errno));
  if (S_ISDIR(status.st_mode)) throw StudyError(with_system_error("cannot read " + path, EISDIR));

  FileBytes file;
  file.regular_ = S_ISREG(status.st_mode);
  // The extra byte leaves room for the read that finds the end: a file of 100 bytes gets 101, and
  // the second read returns 0 without a doubling. A size of 0, as for a pipe, starts at 65,536.
  std::size_t capacity = status.st_size > 0 ? static_cast<std::size_t>(status.st_size) + 1 : 1 << 16;
  file.data_.reset(new char[capacity]);
  for (;;) {
    // Growth comes before the read, as asking for zero bytes returns 0 and would pass for the end.
    if (file.size_ == capacity) {
      std::unique_ptr<char[]> larger(new char[capacity * 2]);
      std::memcpy(larger.get(), file.data_.get(), file.size_);
      file.data_ = std::move(larger);
      capacity *= 2;
    }
    const ssize_t got = ::read(fd.get(), file.data_.get() + file.size_, capacity - file.size_);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw StudyError(with_system_error("cannot read " + path, errno));
    }
    file.size_ += static_cast<std::size_t>(got);
  }
  return file;
}
