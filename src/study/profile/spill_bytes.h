// Bytes that are written once and read back later, held in memory up to a
// limit and in an unnamed temporary file beyond it, so a table or a list of
// PVIs of any length costs a bounded amount of memory.
#ifndef GRADECHECK_STUDY_SPILL_BYTES_H_
#define GRADECHECK_STUDY_SPILL_BYTES_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

class SpillBytes {
 public:
  explicit SpillBytes(std::size_t memory_limit) : memory_limit_(memory_limit) {}
  ~SpillBytes();
  SpillBytes(const SpillBytes&) = delete;
  SpillBytes& operator=(const SpillBytes&) = delete;

  // Throws StudyError when the temporary file cannot be made or written.
  void append(std::string_view bytes);
  std::size_t size() const { return in_file_ + memory_.size(); }
  // Copies `count` bytes from `offset` (both within size()) into `into`.
  void read_at(std::size_t offset, char* into, std::size_t count) const;
  // Forgets everything, keeping the temporary file for reuse.
  void clear();

 private:
  void spill();

  std::size_t memory_limit_;
  std::string memory_;  // the bytes after the first in_file_
  std::FILE* file_ = nullptr;
  std::size_t in_file_ = 0;
};

#endif  // GRADECHECK_STUDY_SPILL_BYTES_H_
