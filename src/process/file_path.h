// The name a connected file goes by in every diagnostic: its full path when
// that has at most 256 characters, else the plain name. Held in place, so
// connecting a file takes nothing from the heap.
#ifndef GRADECHECK_PROCESS_FILE_PATH_H_
#define GRADECHECK_PROCESS_FILE_PATH_H_

#include <array>
#include <cstddef>
#include <string_view>

// Paths longer than this are not used: the plain name is opened instead.
inline constexpr std::size_t max_full_path_length = 256;

class FilePath {
 public:
  FilePath() = default;
  // Keeps at most max_full_path_length characters of `text`.
  FilePath(std::string_view text);                                  // NOLINT: a path is its text
  FilePath(const char* text) : FilePath(std::string_view(text)) {}  // NOLINT

  std::string_view view() const { return {text_.data(), size_}; }
  const char* c_str() const { return text_.data(); }  // NUL-terminated
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool operator==(std::string_view other) const { return view() == other; }

 private:
  std::array<char, max_full_path_length + 1> text_{};
  std::size_t size_ = 0;
};

// The working directory of a run, looked up once for both of its files.
// Empty when it cannot be named in max_full_path_length characters: every
// full path in it would be too long.
FilePath working_directory();

// `name` resolved against `directory`, or `name` itself when the full path
// would be longer than max_full_path_length or the directory is unknown.
FilePath full_path_of(const FilePath& directory, std::string_view name);

#endif  // GRADECHECK_PROCESS_FILE_PATH_H_
