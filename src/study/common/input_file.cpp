// The folder check is made on the open descriptor (fstat), so the file
// checked is the file read.
#include "study/common/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "study/common/study_error.h"

// Wraps a POSIX descriptor whose bytes are pulled through read(), which the stream buffer below
// calls too. open() takes the kind and size from fstat, while standard input is not examined and
// keeps the defaults: not regular, size unknown. The destructor closes only an owned descriptor,
// so descriptor 0 stays open.
InputFile::InputFile(int fd, std::string name, bool owned)
    : fd_(fd), name_(std::move(name)), owned_(owned) {}

// The source is left with -1 and no ownership, so its destructor cannot close the descriptor that
// now belongs here.
InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      owned_(std::exchange(other.owned_, false)),
      regular_(other.regular_),
      size_hint_(other.size_hint_) {}

InputFile::~InputFile() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

InputFile InputFile::open(const std::string& path) {
  // Wrapped before any check, so that a throw further down still closes the descriptor through the
  // destructor.
  InputFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path, true);
  if (file.fd_ < 0) throw StudyError(with_system_error("cannot read " + path, errno));
  struct stat status {};
  if (::fstat(file.fd_, &status) != 0)
    throw StudyError(with_system_error("cannot read " + path, errno));
  // A read-only open of a folder succeeds and sets no errno, so the error is supplied by hand.
  if (S_ISDIR(status.st_mode)) throw StudyError(with_system_error("cannot read " + path, EISDIR));
  file.regular_ = S_ISREG(status.st_mode);
  if (status.st_size > 0) file.size_hint_ = static_cast<std::size_t>(status.st_size);
  return file;
}

InputFile InputFile::standard_input() { return InputFile(0, "standard input", false); }

InputFile InputFile::for_argument(const std::string& path) {
  return path.empty() || path == "-" ? standard_input() : open(path);
}

std::size_t InputFile::read(char* into, std::size_t count) {
  for (;;) {
    const ssize_t got = ::read(fd_, into, count);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw StudyError(with_system_error("cannot read " + name_, errno));
  }
}

std::streamsize InputFileBuffer::xsgetn(char* into, std::streamsize count) {
  std::streamsize done = 0;
  while (done < count) {
    // A pipe may give fewer bytes than asked: with 10 wanted and 4 read, the next turn asks for 6
    // at into + 4.
    const std::size_t got = file_.read(into + done, static_cast<std::size_t>(count - done));
    if (got == 0) break;
    done += static_cast<std::streamsize>(got);
  }
  return done;
}

InputFileBuffer::int_type InputFileBuffer::underflow() {
  // Only for a caller that reads a byte at a time; the CSV reader reads
  // whole buffers through xsgetn.
  if (file_.read(&byte_, 1) == 0) return traits_type::eof();
  setg(&byte_, &byte_, &byte_ + 1);
  return traits_type::to_int_type(byte_);
}
