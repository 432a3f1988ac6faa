// The definitions of study_compat.h for the page's gradestudy module.
#include "web/study_compat.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

// A WASI folder has no permissions: every file is the user's own.
mode_t umask(mode_t) { return 0; }
int fchmod(int, mode_t) { return 0; }

// "nameXXXXXX" made unique: the page's folder is its own, so counting up
// finds a free name at once.
int mkostemp(char* pattern, int flags) {
  std::string text(pattern);
  if (text.size() < 6 || text.compare(text.size() - 6, 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return -1;
  }
  static unsigned next = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string unique = std::to_string(100000 + next++ % 900000);
    text.replace(text.size() - 6, 6, unique);
    const int fd = open(text.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, 0600);
    if (fd >= 0 || errno != EEXIST) {
      text.copy(pattern, text.size());
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

// A file with no name that goes with the module: the name is removed at
// once, and the page's folder keeps the file as long as it is open.
std::FILE* tmpfile() {
  char name[] = "/.tmpfile-XXXXXX";
  const int fd = mkostemp(name, 0);
  if (fd < 0) return nullptr;
  unlink(name);
  std::FILE* file = fdopen(fd, "w+");
  if (file == nullptr) close(fd);
  return file;
}

namespace std {

from_chars_result from_chars(const char* first, const char* last, double& value, chars_format) {
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text.c_str(), &end);
  const std::ptrdiff_t used = end - text.c_str();
  if (used == 0) return {first, errc::invalid_argument};
  if (errno == ERANGE) return {first + used, errc::result_out_of_range};
  value = read;
  return {first + used, errc{}};
}

}  // namespace std
