// The case of input.txt as gradecheck reads it, for the page's charts: the
// highway type on the first line (its trailing blanks dropped), then the
// entry speed, the grade and the grade length, each as the shortest decimal
// that reads back as the same single-precision value. A read that fails
// ends as gradecheck's own run does, and the page then draws no chart.
#include <cstdio>
#include <string_view>

#include "input/input_reader.h"
#include "process/ending.h"
#include "process/file_path.h"
#include "process/numeric_environment.h"

namespace {

void print_shortest(float value) {
  char text[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, double(value));
    float back = 0;
    if (std::sscanf(text, "%f", &back) == 1 && back == value) break;
  }
  std::fputs(text, stdout);
}

}  // namespace

int main() {
  set_numeric_environment();
  InputReader input = connect_input_file(working_directory());
  GradeCase grade_case;
  read_grade_case(input, grade_case);
  std::string_view type(grade_case.highway_type.data(), grade_case.highway_type.size());
  while (!type.empty() && (type.back() == ' ' || type.back() == '\0')) type.remove_suffix(1);
  std::fwrite(type.data(), 1, type.size(), stdout);
  for (const float value : {grade_case.entry_speed, grade_case.grade, grade_case.grade_length}) {
    std::fputc('\n', stdout);
    print_shortest(value);
  }
  std::fputc('\n', stdout);
  std::fflush(stdout);
  stop_run();
}
