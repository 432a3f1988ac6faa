// Placeholder until the free-form reader lands.
#include "input/input_reader.h"

InputReader::InputReader(ConnectedFile file) : file_(std::move(file)) {}

InputReader connect_input_file() {
  return InputReader(connect_file("input.txt", input_file_number));
}

void read_grade_case(InputReader& reader, GradeCase&) {
  fail_run(ErrorNumber::end_of_file, reader.file_.file_number,
           reader.file_.path);
}
