// Fuzz target: any bytes as input.txt, read by the free-form reader. The
// read either fills the case with finite values or ends with one of the
// reader's own failures of the input file; the file is never changed. The
// same bytes fed through a pipe a few at a time, so that reads end anywhere
// (inside a line end, a run of blank lines, a number), read the same.
// Runs of blanks, empty lines, zeros and digits are passed over in bulk, so
// the dictionary offers them long.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz_files.h"
#include "input/input_reader.h"
#include "piecewise_pipe.h"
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

// What one read of the bytes gave: the case, or the failure's number.
struct Reading {
  GradeCase grade_case;
  int failure = 0;

  bool same_as(const Reading& other) const {
    if (failure != other.failure) return false;
    if (failure != 0) return true;
    const GradeCase& a = grade_case;
    const GradeCase& b = other.grade_case;
    return a.highway_type == b.highway_type && same_bits(a.entry_speed, b.entry_speed) &&
           same_bits(a.grade, b.grade) && same_bits(a.grade_length, b.grade_length);
  }
  static bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

Reading read_piecewise(const std::uint8_t* data, std::size_t size) {
  // Piece sizes from 1 to 97 bytes, fixed by the input so a finding repeats.
  const std::size_t piece = 1 + (size == 0 ? 0 : (data[0] + size) % 97);
  const PiecewisePipe pipe(reinterpret_cast<const char*>(data), size, piece);
  Reading reading;
  try {
    InputReader reader(ConnectedFile{pipe.read_end(), input_file_number, "input.txt", false, false,
                                     std::nullopt, 0});
    read_grade_case(reader, reading.grade_case);
  } catch (const RunEnded& ended) {
    reading.failure = static_cast<int>(ended.number);
  }
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFile input(input_file_number, "input.txt", data, size);
  Reading whole;
  GradeCase& grade_case = whole.grade_case;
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
    whole.failure = static_cast<int>(ended.number);
  }
  if (!read_piecewise(data, size).same_as(whole)) std::abort();
  if (input.content() != std::string_view(reinterpret_cast<const char*>(data), size)) std::abort();
  return 0;
}
