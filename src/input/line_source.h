// The input file as a stream of bytes that knows its lines: a line ends at
// a line feed, or at a carriage return right before one, or at the end of
// the file; a line of the single byte control-Z ends the file. Only a fixed
// buffer's worth of the file is ever held, whatever the length of a line:
// whoever reads a value copies what it keeps of it.
#ifndef GRADECHECK_INPUT_LINE_SOURCE_H_
#define GRADECHECK_INPUT_LINE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "process/connected_file.h"

// The most bytes a line may take, its line end counted: one that reaches
// 1 GiB ends the run with "input record too long" as soon as reading gets
// that far into it. No file written by hand comes near it; a file without
// line ends (a device that never ends, a sparse file) is stopped by it.
inline constexpr std::uint64_t max_record_length = (std::uint64_t{1} << 30) - 1;

// What next_line passes over in bulk before the line it makes current.
enum class LinesPassed {
  none,
  blank,  // lines of blanks and tabs only, and empty lines
  empty,  // empty lines only
};

class LineSource {
 public:
  // Reads from an already connected file; never writes to it, and leaves
  // closing it to the endings.
  explicit LineSource(ConnectedFile file);
  ~LineSource();
  LineSource(LineSource&& other) noexcept;
  LineSource& operator=(LineSource&&) = delete;
  LineSource(const LineSource&) = delete;

  // The connected input, whose identity the result file is held against.
  const ConnectedFile& file() const { return file_; }
  // Ends the run with `number` for this file.
  [[noreturn]] void fail(ErrorNumber number) const;

  // Makes the next line current: the first line of the file at the first
  // call, else the one after the current line, whose rest is passed over
  // unread. Lines of the kind `passed` are passed over as well. False when
  // the file holds no further line or a control-Z line ends it; from then
  // on always false.
  bool next_line(LinesPassed passed = LinesPassed::none);

  // Whether the position is at the current line's end. May read.
  bool at_line_end() {
    if (end_ - pos_ >= 2) {
      const char c = bytes_[pos_];
      return c == '\n' || (c == '\r' && bytes_[pos_ + 1] == '\n');
    }
    return at_line_end_after_reading();
  }
  // The byte at the position; only where at_line_end() is false.
  char peek() const { return bytes_[pos_]; }
  void advance(std::size_t count = 1) { pos_ += count; }

  // The bytes from the position on that are read already, at least one
  // unless the file has ended: the line end and later lines may be among
  // them, so whoever takes them stops at a line feed or carriage return.
  std::string_view buffered();

  // Passes over the blanks and tabs from the position on the current line.
  void skip_blanks();

 private:
  class Buffer {
   public:
    Buffer();
    ~Buffer();
    Buffer(Buffer&& other) noexcept;
    Buffer& operator=(Buffer&&) = delete;
    char* bytes() const { return bytes_; }

   private:
    char* bytes_ = nullptr;
    bool is_static_ = false;  // the process's first buffer, no heap
  };

  bool at_line_end_after_reading();
  bool ensure(std::size_t count);  // at least `count` bytes, or the end
  bool read_more();                // false at the end of the file
  bool reads_may_wait() const;
  bool pass_rest_of_line();  // up to after its line feed
  void pass_lines(LinesPassed passed);
  bool begin_line();  // false at the end or a control-Z line
  void check_record_length(std::uint64_t length) const;

  ConnectedFile file_;
  Buffer buffer_;
  char* bytes_;
  std::size_t pos_ = 0;           // next byte to take
  std::size_t end_ = 0;           // bytes read into the buffer
  std::uint64_t base_ = 0;        // offset in the file of bytes_[0]
  std::uint64_t line_start_ = 0;  // offset in the file of the current line
  bool started_ = false;          // the first line has been made current
  bool file_ended_ = false;       // read() has reported the end of the file
  bool no_more_lines_ = false;    // the end, or a control-Z line, was reached
  bool waits_ = false;            // a pipe or device: each read waits in ppoll first
};

#endif  // GRADECHECK_INPUT_LINE_SOURCE_H_
