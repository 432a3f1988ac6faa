// Where a command's output goes: standard output, or a named file. A named
// regular file (or a name with no file yet) is written whole or not at
// all: to a temporary file in the same folder, renamed over the name on
// commit(), so a reader of the name sees the old file or the complete new
// one, never a part; a failed, abandoned or interrupted output leaves no
// temporary behind. A symbolic link is followed, and the file it names is
// replaced in its own folder, keeping its permissions. A name that is a
// device, a FIFO or a socket is written directly, as standard output is:
// it cannot be replaced, and a FIFO's reader waits for the bytes.
#ifndef GRADECHECK_STUDY_OUTPUT_FILE_H_
#define GRADECHECK_STUDY_OUTPUT_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "study/common/output_target.h"

class OutputFile {
 public:
  // Writes to file descriptor 1; commit() only flushes.
  static OutputFile standard_output();
  // Creates the temporary file "<folder>/.<name>.XXXXXX" beside the file
  // `path` leads to, or opens a device or FIFO for writing (waiting, as any
  // writer does, for a FIFO's reader). Throws StudyError ("cannot write
  // <path>: <system error>") when it cannot.
  static OutputFile named(const std::string& path);
  // The same, for a target already looked at.
  static OutputFile named(const std::string& path, const OutputTarget& target);
  // "-" or an empty path is standard output, anything else a named file.
  static OutputFile for_option(const std::string& path);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  // Without a commit, removes the temporary file.
  ~OutputFile();

  // Buffered; a full buffer goes to the file in one write. Throws
  // StudyError when the system refuses it (the temporary is then removed).
  void write(std::string_view bytes);
  // The buffer to append to directly, for writers that format in place;
  // call flush_if_full() after each piece.
  std::string& buffer() { return buffer_; }
  void flush_if_full() {
    if (buffer_.size() >= flush_bytes) flush();
  }
  // Writes out the buffer, flushes the file to disk, closes it and renames
  // it over the file. Throws StudyError on any failure, after removing the
  // temporary file; the file then keeps what it held before. A file
  // written directly is closed, and a failure to is an error too.
  void commit();

  // What the file is called in messages: the path, or "standard output".
  const std::string& name() const { return name_; }

 private:
  static constexpr std::size_t flush_bytes = std::size_t{1} << 20;
  OutputFile(int fd, std::string name);
  void flush();
  [[noreturn]] void fail(int error_number);
  void discard();

  int fd_ = -1;
  bool owned_ = false;  // closed here: not standard output
  std::string name_;
  std::string temporary_;  // empty when written directly
  int temporary_slot_ = -1;
  std::string replaced_;  // the file the temporary is renamed over
  mode_t permissions_ = 0;
  std::string buffer_;
  bool done_ = false;
};

#endif  // GRADECHECK_STUDY_OUTPUT_FILE_H_
