// Fuzz target: any bytes as a CSV file, read by gradestudy's reader with a
// buffer of 1 to 64 bytes (so records, quotes and CR LF pairs split across
// reads anywhere) and a small record limit. The reader either gives
// records or stops with its own error on a line that exists; what it read
// reads back the same once written by the writer, whatever the buffer; and
// the whole batch over the same bytes ends in a result or its own error.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "csv_record.h"
#include "study/batch/batch.h"
#include "study/common/csv.h"
#include "study/common/output_file.h"
#include "study/common/study_error.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

constexpr std::size_t record_limit = 256;

struct Reading {
  Records records;
  bool failed = false;
  std::size_t failed_line = 0;
};

Reading read_all(const std::string& bytes, std::size_t buffer) {
  std::istringstream in(bytes);
  CsvReader reader(in, record_limit, buffer);
  CsvRecord record;
  Reading reading;
  while (reader.next(record))
    reading.records.emplace_back(record.fields.begin(), record.fields.end());
  if (reader.error()) {
    reading.failed = true;
    reading.failed_line = reader.error()->line;
  }
  // Stopped, it stays stopped.
  if (reader.next(record)) std::abort();
  return reading;
}

// CR LF, a lone CR and a lone LF each end a line.
std::size_t lines_in(const std::string& bytes) {
  std::size_t lines = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    lines += bytes[i] == '\r' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The batch writes its results to standard output; here they go nowhere.
  const int null = open("/dev/null", O_WRONLY);
  if (null < 0 || dup2(null, 1) < 0) std::abort();
  close(null);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t buffer = 1 + (size == 0 ? 0 : (data[0] + size) % 64);
  const Reading reading = read_all(bytes, buffer);
  const Reading whole = read_all(bytes, CsvReader::default_buffer_bytes);
  // Where reads end changes nothing.
  if (reading.records != whole.records || reading.failed != whole.failed ||
      reading.failed_line != whole.failed_line)
    std::abort();
  if (reading.failed && (reading.failed_line < 1 || reading.failed_line > lines_in(bytes)))
    std::abort();

  // Written back and read again, the records are the same.
  std::string written;
  for (const auto& fields : reading.records)
    append_csv_record(written, std::vector<std::string_view>(fields.begin(), fields.end()),
                      buffer % 2 ? "\r\n" : "\n");
  // The limit counts the fields' contents, not their quotes, so what was
  // read once is read again.
  const Reading again = read_all(written, buffer);
  if (again.failed || again.records != reading.records) std::abort();

  // The whole batch: results, or one of its own errors.
  std::istringstream in(bytes);
  OutputFile out = OutputFile::standard_output();
  try {
    const BatchCounts counts = run_batch(in, "fuzz.csv", out);
    if (counts.bad_rows > counts.rows) std::abort();
    out.commit();
  } catch (const StudyError& e) {
    if (e.exit_status() != exit_failure) std::abort();
  }
  return 0;
}
