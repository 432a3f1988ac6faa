// The input file: connecting "input.txt" and reading the one case of a run
// by the free-form rules people write it by hand with.
#ifndef GRADECHECK_INPUT_INPUT_READER_H_
#define GRADECHECK_INPUT_INPUT_READER_H_

#include <utility>

#include "input/grade_case.h"
#include "input/line_source.h"
#include "process/connected_file.h"

class InputReader {
 public:
  // Reads from an already connected file (tests and fuzzing use any fd).
  // The reader never writes to the file and leaves closing it to the
  // endings.
  explicit InputReader(ConnectedFile file) : source_(std::move(file)) {}

  const ConnectedFile& file() const { return source_.file(); }

 private:
  friend void read_grade_case(InputReader& reader, GradeCase& grade_case);
  LineSource source_;
};

// Connects "input.txt" in `directory` (the run's working_directory()) as file 5, creating it empty
// when missing. Ends the run through fail_run when it cannot be connected.
InputReader connect_input_file(const FilePath& directory);

// The first read stores the highway type, the second the entry speed, the
// grade and the grade length, each read starting on a fresh line. Ends the
// run through fail_run on any failure.
void read_grade_case(InputReader& reader, GradeCase& grade_case);

#endif  // GRADECHECK_INPUT_INPUT_READER_H_
