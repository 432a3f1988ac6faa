// The input file: connecting "input.txt" and reading the one case of a run
// by the free-form rules people write it by hand with.
#ifndef GRADECHECK_INPUT_INPUT_READER_H_
#define GRADECHECK_INPUT_INPUT_READER_H_

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "input/grade_case.h"
#include "process/connected_file.h"

class ListRead;

class InputReader {
 public:
  // Reads from an already connected file (tests and fuzzing use any fd).
  // The reader never writes to the file and leaves closing it to the
  // endings.
  explicit InputReader(ConnectedFile file);

  InputReader(InputReader&&) noexcept = default;
  InputReader& operator=(InputReader&&) noexcept = default;

 private:
  friend class ListRead;
  friend void read_grade_case(InputReader& reader, GradeCase& grade_case);

  struct FreeBuffer {
    void operator()(char* bytes) const { std::free(bytes); }
  };

  // Makes the line after the current one current. False when the file
  // holds no further line, or when a control-Z line ends it.
  bool next_line();
  std::string_view current_line() const;
  // Passes over the lines of blanks that follow the current line, all at
  // once, so the next line made current is the first that holds anything
  // else, or the file's last. The current line must be used up: its bytes
  // may move.
  void skip_blank_lines();

  void read_more();           // appends what the file gives; notes its end
  void drop_taken();          // forgets the bytes before unread_
  void grow_line_buffer();    // doubles the buffer, or ends the run
  [[noreturn]] void fail(ErrorNumber number) const;

  ConnectedFile file_;
  // Lines are cut out of one buffer that grows (by malloc, so a refusal can
  // be told from a crash) until the longest line fits.
  std::unique_ptr<char, FreeBuffer> buffer_;
  std::size_t capacity_ = 0;
  std::size_t filled_ = 0;      // bytes read into the buffer
  std::size_t line_begin_ = 0;  // the current line is [line_begin_, line_end_)
  std::size_t line_end_ = 0;
  std::size_t unread_ = 0;      // first byte after the current line's end
  bool file_ended_ = false;     // read() has reported the end of the file
  bool no_more_lines_ = false;  // the end, or a control-Z line, was reached
};

// Connects "input.txt" in the working directory as file 5, creating it empty
// when missing. Ends the run through fail_run when it cannot be connected.
InputReader connect_input_file(const FilePath& directory);

// The first read stores the highway type, the second the entry speed, the
// grade and the grade length. Ends the run through fail_run on any failure.
void read_grade_case(InputReader& reader, GradeCase& grade_case);

#endif  // GRADECHECK_INPUT_INPUT_READER_H_
