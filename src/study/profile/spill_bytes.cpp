// tmpfile() makes a file that has no name and goes with the process, so an
// interrupted run leaves nothing behind.
#include "study/profile/spill_bytes.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "study/common/study_error.h"

namespace {

[[noreturn]] void fail(int error_number) {
  throw StudyError(with_system_error("cannot write a temporary file", error_number));
}

}  // namespace

SpillBytes::~SpillBytes() {
  if (file_ != nullptr) std::fclose(file_);
}

void SpillBytes::append(std::string_view bytes) {
  memory_ += bytes;
  if (memory_.size() >= memory_limit_) spill();
}

// Writes the whole buffer behind the bytes already in the file, which is made on the first spill.
void SpillBytes::spill() {
  if (file_ == nullptr && (file_ = std::tmpfile()) == nullptr) fail(errno);
  const int fd = fileno(file_);
  std::size_t done = 0;
  while (done < memory_.size()) {
    const ssize_t wrote = pwrite(fd, memory_.data() + done, memory_.size() - done,
                                 static_cast<off_t>(in_file_ + done));
    if (wrote < 0 && errno == EINTR) continue;
    // A write of nothing is treated as a full disk, or the loop could run for ever.
    if (wrote <= 0) fail(wrote < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(wrote);
  }
  // Moved on only after the full write, so a failure leaves size() unchanged.
  in_file_ += memory_.size();
  memory_.clear();
}

void SpillBytes::read_at(std::size_t offset, char* into, std::size_t count) const {
  // With 100 bytes in the file, reading 30 from offset 90 takes 10 here, then 20 from the start of
  // memory_.
  while (count > 0 && offset < in_file_) {
    const std::size_t want = std::min(count, in_file_ - offset);
    const ssize_t got = pread(fileno(file_), into, want, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0)
      throw StudyError(with_system_error("cannot read a temporary file", got < 0 ? errno : EIO));
    into += got;
    offset += static_cast<std::size_t>(got);
    count -= static_cast<std::size_t>(got);
  }
  if (count > 0) std::memcpy(into, memory_.data() + (offset - in_file_), count);
}

// The file keeps its length; later spills overwrite it from offset 0, and in_file_ keeps reads off
// the stale bytes.
void SpillBytes::clear() {
  memory_.clear();
  in_file_ = 0;
}
