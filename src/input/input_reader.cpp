// The case of a run in two reads: the highway type, then three numbers.
#include "input/input_reader.h"

#include "input/list_read.h"

InputReader connect_input_file(const FilePath& directory) {
  return InputReader(connect_file_for_reading(directory, "input.txt", input_file_number));
}

void read_grade_case(InputReader& reader, GradeCase& grade_case) {
  {
    ListRead type_read(reader.source_);
    type_read.read_text(grade_case.highway_type);
  }
  ListRead number_read(reader.source_);
  number_read.read_number(grade_case.entry_speed);
  number_read.read_number(grade_case.grade);
  number_read.read_number(grade_case.grade_length);
}
