// Reading the input file a buffer at a time. What has been taken is
// forgotten at the next read, so a line costs no memory however long it is;
// runs of blanks, of empty lines and the rest of a line are passed over in
// bulk without being looked at one byte at a time.
#include "input/line_source.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "input/byte_runs.h"
#include "process/console_events.h"

namespace {

// Big enough that a large file costs few reads, small enough to stay in
// the cache while it is looked at.
constexpr std::size_t buffer_size = 64 * 1024;
// Editors of old wrote control-Z as the last line of a text file.
constexpr char end_of_file_mark = 26;

// A run reads one file: its buffer needs no heap (and no system call to
// grow the heap). Further readers, as tests make, take theirs from the heap.
alignas(64) char first_buffer[buffer_size];
bool first_buffer_taken = false;

}  // namespace

LineSource::Buffer::Buffer() {
  if (!first_buffer_taken) {
    first_buffer_taken = true;
    is_static_ = true;
    bytes_ = first_buffer;
  } else {
    bytes_ = new char[buffer_size];
  }
}

LineSource::Buffer::~Buffer() {
  if (is_static_)
    first_buffer_taken = false;
  else
    delete[] bytes_;
}

LineSource::Buffer::Buffer(Buffer&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      is_static_(std::exchange(other.is_static_, false)) {}

LineSource::LineSource(ConnectedFile file) : file_(std::move(file)), bytes_(buffer_.bytes()) {}

LineSource::~LineSource() = default;

LineSource::LineSource(LineSource&& other) noexcept
    : file_(std::move(other.file_)),
      buffer_(std::move(other.buffer_)),
      bytes_(buffer_.bytes()),
      pos_(other.pos_),
      end_(other.end_),
      base_(other.base_),
      line_start_(other.line_start_),
      started_(other.started_),
      file_ended_(other.file_ended_),
      no_more_lines_(other.no_more_lines_),
      waits_(other.waits_) {}

void LineSource::fail(ErrorNumber number) const {
  fail_run(number, input_file_number, file_.path.view());
}

void LineSource::check_record_length(std::uint64_t length) const {
  if (length > max_record_length) fail(ErrorNumber::record_too_long);
}

// Forgets the bytes taken, keeps the few not yet taken at the front and
// appends what the file gives.
bool LineSource::read_more() {
  if (file_ended_) return false;
  // Every byte taken since the line began belongs to the line.
  check_record_length(base_ + pos_ - line_start_);
  std::memmove(bytes_, bytes_ + pos_, end_ - pos_);
  base_ += pos_;
  end_ -= pos_;
  pos_ = 0;
  for (;;) {
    // A pipe or terminal may keep a read waiting: the run waits in ppoll,
    // where a console event can end it, never in the read itself.
    if (waits_) wait_until_ready(file_.fd, POLLIN);
    const ssize_t got = read(file_.fd, bytes_ + end_, buffer_size - end_);
    take_console_event();
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      // A pipe that no writer has opened yet reads as ended as well: only
      // one that is no pipe, or whose wait is over, has really ended.
      if (waits_ || !reads_may_wait()) {
        file_ended_ = true;
        return false;
      }
      waits_ = true;
    } else if (errno == EAGAIN) {
      waits_ = true;
    } else if (errno != EINTR) {
      fail_run(ErrorNumber::read_error, input_file_number, file_.path.view(), errno);
    }
  }
}

// Whether the file is a pipe or a device, which the run waits on before it
// reads. Asked only when a read finds nothing, so a regular file, the usual
// input, is never looked at.
bool LineSource::reads_may_wait() const {
  struct stat status {};
  return fstat(file_.fd, &status) == 0 && !S_ISREG(status.st_mode);
}

bool LineSource::ensure(std::size_t count) {
  while (end_ - pos_ < count)
    if (!read_more()) return false;
  return true;
}

// Reads only what it must: a pipe or terminal may hold back the next byte
// until the next line is typed, and a line feed needs nothing after it.
bool LineSource::at_line_end_after_reading() {
  if (pos_ == end_ && !read_more()) return true;  // a last line without a line feed
  const char c = bytes_[pos_];
  if (c != '\r') return c == '\n';
  ensure(2);
  return end_ - pos_ >= 2 && bytes_[pos_ + 1] == '\n';
}

std::string_view LineSource::buffered() {
  if (pos_ == end_) read_more();
  return std::string_view(bytes_ + pos_, end_ - pos_);
}

void LineSource::skip_blanks() {
  for (;;) {
    pos_ += byte_runs::blank_run(bytes_ + pos_, end_ - pos_);
    if (pos_ < end_ || !read_more()) return;
  }
}

bool LineSource::pass_rest_of_line() {
  for (;;) {
    const void* feed = std::memchr(bytes_ + pos_, '\n', end_ - pos_);
    if (feed != nullptr) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(feed) - bytes_) + 1;
      check_record_length(base_ + pos_ - line_start_);
      line_start_ = base_ + pos_;
      return true;
    }
    pos_ = end_;
    if (!read_more()) return false;
  }
}

// From the start of a line: passes over whole lines of the kind, so the
// position is left at the start of the first other line, or of a last line
// of blanks that reaches past the buffer (its blanks are the reader's to
// pass over).
void LineSource::pass_lines(LinesPassed passed) {
  const bool blanks = passed == LinesPassed::blank;
  // Bytes from pos_ to here are known to belong to such lines.
  std::size_t checked = pos_;
  for (;;) {
    const std::size_t run_end =
        checked + byte_runs::line_end_run(bytes_ + checked, end_ - checked, blanks);
    // Only whole lines are passed over: up to the run's last line feed.
    const void* feed = run_end > pos_ ? memrchr(bytes_ + pos_, '\n', run_end - pos_) : nullptr;
    if (feed != nullptr) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(feed) - bytes_) + 1;
      line_start_ = base_ + pos_;
    }
    // A carriage return last in the buffer may begin a line end.
    const bool open_end = run_end == end_ || (run_end + 1 == end_ && bytes_[run_end] == '\r');
    if (!open_end || (feed == nullptr && run_end > pos_)) return;
    checked = run_end - pos_;
    if (!read_more()) return;
  }
}

bool LineSource::begin_line() {
  if (!ensure(1)) return false;
  if (bytes_[pos_] != end_of_file_mark) return true;
  // The mark alone on its line? As at_line_end, no byte more than needed.
  if (!ensure(2)) return false;
  const char next = bytes_[pos_ + 1];
  if (next != '\r') return next != '\n';
  ensure(3);
  return !(end_ - pos_ >= 3 && bytes_[pos_ + 2] == '\n');
}

bool LineSource::next_line(LinesPassed passed) {
  if (no_more_lines_) return false;
  if (started_ && !pass_rest_of_line()) {
    no_more_lines_ = true;
    return false;
  }
  started_ = true;
  if (passed != LinesPassed::none) pass_lines(passed);
  if (!begin_line()) {
    no_more_lines_ = true;
    return false;
  }
  return true;
}
