// The size from fstat is only a first guess: a file that grows while it is
// read, or a pipe, is read to its end all the same.
#include "study/common/file_bytes.h"

#include <cstring>

#include "study/common/input_file.h"

FileBytes FileBytes::read(const std::string& path) {
  InputFile input = InputFile::open(path);
  FileBytes file;
  file.regular_ = input.is_regular();
  std::size_t capacity = input.size_hint() > 0 ? input.size_hint() + 1 : 1 << 16;
  file.data_.reset(new char[capacity]);
  for (;;) {
    if (file.size_ == capacity) {
      std::unique_ptr<char[]> larger(new char[capacity * 2]);
      std::memcpy(larger.get(), file.data_.get(), file.size_);
      file.data_ = std::move(larger);
      capacity *= 2;
    }
    const std::size_t got = input.read(file.data_.get() + file.size_, capacity - file.size_);
    if (got == 0) break;
    file.size_ += got;
  }
  return file;
}
