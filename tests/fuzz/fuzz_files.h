// Files for fuzz targets: bytes in an anonymous memory file connected the
// way the program connects input.txt and result.txt.
#ifndef GRADECHECK_TESTS_FUZZ_FUZZ_FILES_H_
#define GRADECHECK_TESTS_FUZZ_FUZZ_FILES_H_

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "process/connected_file.h"

// An anonymous regular file holding `size` bytes of `data`, positioned at
// its start; closed when the object goes.
class MemoryFile {
 public:
  MemoryFile(int file_number, const char* name, const std::uint8_t* data, std::size_t size)
      : file_{memfd_create(name, MFD_CLOEXEC), file_number, name, false, true, std::nullopt, 0} {
    if (file_.fd < 0) std::abort();
    for (std::size_t done = 0; done < size;) {
      const ssize_t written = write(file_.fd, data + done, size - done);
      if (written <= 0) std::abort();
      done += static_cast<std::size_t>(written);
    }
    if (lseek(file_.fd, 0, SEEK_SET) != 0) std::abort();
  }
  ~MemoryFile() { close(file_.fd); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  const ConnectedFile& file() const { return file_; }

  // The whole content, read without moving the file's position.
  std::string content() const {
    std::string bytes;
    char buffer[4096];
    for (off_t offset = 0;;) {
      const ssize_t got = pread(file_.fd, buffer, sizeof buffer, offset);
      if (got < 0) std::abort();
      if (got == 0) return bytes;
      bytes.append(buffer, static_cast<std::size_t>(got));
      offset += got;
    }
  }

 private:
  ConnectedFile file_;
};

#endif  // GRADECHECK_TESTS_FUZZ_FUZZ_FILES_H_
