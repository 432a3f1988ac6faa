// Input files as every command opens them: a folder or a missing file is
// refused by name, and a stream over a pipe that delivers its bytes in
// pieces still reads each buffer whole, as a file stream would.
#include "study/common/input_file.h"

#include <gtest/gtest.h>

#include <istream>
#include <string>
#include <vector>

#include "piecewise_pipe.h"
#include "study/common/csv.h"
#include "study/common/study_error.h"

namespace {

TEST(InputFile, RefusesByNameWhatItCannotRead) {
  const struct {
    const char* path;
    const char* message;
  } cases[] = {
      {"/", "cannot read /: Is a directory"},
      {"/no/such/file.csv", "cannot read /no/such/file.csv: No such file or directory"},
  };
  for (const auto& c : cases) {
    try {
      InputFile::open(c.path);
      ADD_FAILURE() << c.path << " was opened";
    } catch (const StudyError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(InputFileBuffer, ReadsEveryRecordFromAPipeFedInPieces) {
  std::string csv;
  for (int i = 0; i < 2000; ++i) csv += "TWO," + std::to_string(i) + ",4.5,600\r\n";
  for (const std::size_t piece : {1u, 7u, 4096u}) {
    PiecewisePipe pipe(csv.data(), csv.size(), piece);
    InputFile file = InputFile::open("/dev/fd/" + std::to_string(pipe.read_end()));
    EXPECT_FALSE(file.is_regular());
    InputFileBuffer buffer(file);
    std::istream in(&buffer);
    // A short read taken for the end would drop the records after it.
    CsvReader reader(in, CsvReader::default_max_record_bytes, 1000);
    CsvRecord record;
    int rows = 0;
    while (reader.next(record)) {
      ASSERT_EQ(record.fields.size(), 4u) << "piece " << piece << ", row " << rows;
      EXPECT_EQ(record.fields[1], std::to_string(rows)) << "piece " << piece;
      ++rows;
    }
    EXPECT_EQ(rows, 2000) << "piece " << piece;
  }
}

}  // namespace
