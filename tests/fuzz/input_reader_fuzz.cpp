// Fuzz target: any bytes as input.txt, read by the free-form reader. The
// read either fills the case with finite values or ends with one of the
// reader's own failures of the input file; the file is never changed.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_files.h"
#include "input/input_reader.h"
#include "run_ended.h"

namespace {

bool is_reader_failure(ErrorNumber number) {
  switch (number) {
    case ErrorNumber::record_too_long:
    case ErrorNumber::end_of_file:
    case ErrorNumber::syntax_error:
    case ErrorNumber::conversion_error:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFile input(input_file_number, "input.txt", data, size);
  GradeCase grade_case;
  try {
    InputReader reader(input.file());
    read_grade_case(reader, grade_case);
    // The reader never yields an infinity or a NaN.
    if (!std::isfinite(grade_case.entry_speed) || !std::isfinite(grade_case.grade) ||
        !std::isfinite(grade_case.grade_length))
      std::abort();
  } catch (const RunEnded& ended) {
    if (ended.how != RunEnded::How::fail || !is_reader_failure(ended.number) ||
        ended.file_number != input_file_number || ended.file_path != "input.txt" ||
        ended.system_error.has_value())
      std::abort();
  }
  if (input.content() != std::string_view(reinterpret_cast<const char*>(data), size))
    std::abort();
  return 0;
}
