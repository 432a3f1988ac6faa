// A file named on the command line, opened for reading: the one place that
// opens one, so every command refuses a folder and names a failure alike.
#ifndef GRADECHECK_STUDY_COMMON_INPUT_FILE_H_
#define GRADECHECK_STUDY_COMMON_INPUT_FILE_H_

#include <cstddef>
#include <streambuf>
#include <string>

class InputFile {
 public:
  // Throws StudyError ("cannot read <path>: <system error>") when the file
  // cannot be opened, or is a folder.
  static InputFile open(const std::string& path);
  // Standard input, as it is (it is not closed).
  static InputFile standard_input();
  // "-" or an empty path is standard input, anything else a file opened.
  static InputFile for_argument(const std::string& path);

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&&) = delete;
  InputFile(const InputFile&) = delete;
  ~InputFile();

  int descriptor() const { return fd_; }
  // Whether the file is a regular one, which reads the same again; a pipe
  // or a device may give nothing or other bytes, or block, a second time.
  bool is_regular() const { return regular_; }
  // Its size as the system last said, a first guess for a reader (0 when
  // not known).
  std::size_t size_hint() const { return size_hint_; }
  // What the file is called in messages: the path, or "standard input".
  const std::string& name() const { return name_; }

  // Reads up to `count` bytes, retrying when interrupted; 0 at the end.
  // Throws StudyError ("cannot read <name>: <system error>") on failure.
  std::size_t read(char* into, std::size_t count);

 private:
  InputFile(int fd, std::string name, bool owned);

  int fd_;
  std::string name_;
  bool owned_;
  bool regular_ = false;
  std::size_t size_hint_ = 0;
};

// An unbuffered stream buffer over an InputFile, for readers that take an
// istream: a read of n bytes reads until n are in or the file has ended,
// as a file stream does. A failed read makes the stream bad.
class InputFileBuffer : public std::streambuf {
 public:
  explicit InputFileBuffer(InputFile& file) : file_(file) {}

 protected:
  std::streamsize xsgetn(char* into, std::streamsize count) override;
  int_type underflow() override;

 private:
  InputFile& file_;
  char byte_ = 0;
};

#endif  // GRADECHECK_STUDY_COMMON_INPUT_FILE_H_
