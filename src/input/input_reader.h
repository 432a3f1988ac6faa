// The input file: connecting "input.txt" and reading the one case of a run
// by the free-form rules people write it by hand with.
#ifndef GRADECHECK_INPUT_INPUT_READER_H_
#define GRADECHECK_INPUT_INPUT_READER_H_

#include "model/grade_case.h"
#include "run/connected_file.h"

class InputReader {
 public:
  // Reads from an already connected file (tests and fuzzing use any fd).
  explicit InputReader(ConnectedFile file);

 private:
  ConnectedFile file_;
  friend void read_grade_case(InputReader& reader, GradeCase& grade_case);
};

// Connects "input.txt" in the working directory as file 5, creating it empty
// when missing. Ends the run through fail_run when it cannot be connected.
InputReader connect_input_file();

// The first read stores the highway type, the second the entry speed, the
// grade and the grade length. Ends the run through fail_run on any failure.
void read_grade_case(InputReader& reader, GradeCase& grade_case);

#endif  // GRADECHECK_INPUT_INPUT_READER_H_
