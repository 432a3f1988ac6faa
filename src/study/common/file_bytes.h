// A whole file in memory, read straight into one buffer that is not
// cleared first: a large profile is read once, with no copy on the way.
#ifndef GRADECHECK_STUDY_FILE_BYTES_H_
#define GRADECHECK_STUDY_FILE_BYTES_H_

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class FileBytes {
 public:
  // Throws StudyError ("cannot read <path>: <system error>") when the file
  // cannot be opened or read, or is a folder.
  static FileBytes read(const std::string& path);

  std::span<char> writable() { return {data_.get(), size_}; }
  std::string_view view() const { return {data_.get(), size_}; }
  // Whether the path names a regular file, which reads the same again; a
  // pipe or a device may give nothing or other bytes, or block, a second time.
  bool is_regular() const { return regular_; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  bool regular_ = false;
};

#endif  // GRADECHECK_STUDY_FILE_BYTES_H_
