// The bytes of an input as a reader takes them, a piece at a time, with a
// look at the first ones before any is taken (to tell the kind of file).
#ifndef GRADECHECK_STUDY_BYTE_SOURCE_H_
#define GRADECHECK_STUDY_BYTE_SOURCE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class ByteSource {
 public:
  // `read` fills up to `count` bytes and says how many; 0 at the end. It
  // may throw (a failed read of a file).
  using Read = std::function<std::size_t(char* into, std::size_t count)>;
  explicit ByteSource(Read read) : read_(std::move(read)) {}
  // The bytes in memory, which must outlive the source.
  static ByteSource of(std::string_view bytes);

  // The first `count` bytes, or all when there are fewer, none taken.
  std::string_view peek(std::size_t count);
  // Takes up to `count` bytes; 0 at the end.
  std::size_t read(char* into, std::size_t count);

 private:
  Read read_;
  std::string peeked_;
  std::size_t taken_ = 0;  // of peeked_
};

#endif  // GRADECHECK_STUDY_BYTE_SOURCE_H_
