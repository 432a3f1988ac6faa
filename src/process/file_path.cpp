// Paths of at most 256 characters, in place.
#include "process/file_path.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

// Longer text is cut silently. text_ has one element beyond the limit, so the terminator fits even
// at 256 characters.
FilePath::FilePath(std::string_view text) : size_(std::min(text.size(), max_full_path_length)) {
  std::memcpy(text_.data(), text.data(), size_);
  text_[size_] = '\0';
}

FilePath working_directory() {
  char directory[max_full_path_length + 1];
  // A working directory that does not fit is longer than any usable path.
  if (getcwd(directory, sizeof directory) == nullptr) return {};
  return FilePath(std::string_view(directory));
}

FilePath full_path_of(const FilePath& directory, std::string_view name) {
  if (directory.empty()) return FilePath(name);
  const bool slash = directory.view().back() == '/';
  // The separator counts only when it is added: "/data" and "in.txt" give 5 + 1 + 6 = 12, "/" and
  // "in.txt" give 7.
  const std::size_t length = directory.size() + (slash ? 0 : 1) + name.size();
  if (length > max_full_path_length) return FilePath(name);
  // No room for a terminator is needed: the view below carries the length, and FilePath adds its
  // own.
  char path[max_full_path_length];
  std::memcpy(path, directory.c_str(), directory.size());
  std::size_t at = directory.size();
  if (!slash) path[at++] = '/';
  std::memcpy(path + at, name.data(), name.size());
  return FilePath(std::string_view(path, length));
}
