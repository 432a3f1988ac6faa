// Fuzz target: the batch's fast paths against its full ones on any bytes.
// The reader's plain lines as views must be the records, lines and errors
// of the general reader, whatever the buffer size; each field the short
// decimal path takes must be the full conversion's float; and the whole
// batch on the fast paths (views, lines echoed as their bytes, short
// decimals, the memo of each grade's stages) must write the bytes, counts
// and error the full paths write.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "study/batch/batch.h"
#include "study/common/csv.h"
#include "study/common/number_text.h"
#include "study/common/output_file.h"
#include "study/common/study_error.h"

namespace {

struct Reading {
  std::vector<std::vector<std::string>> records;
  std::vector<std::size_t> lines;
  std::optional<std::string> error;
};

Reading read_all(const std::string& bytes, std::size_t buffer, CsvPath path) {
  std::istringstream in(bytes);
  CsvReader reader(in, 256, buffer, path);
  Reading reading;
  for (CsvRecord record; reader.next(record);) {
    reading.records.emplace_back(record.fields.begin(), record.fields.end());
    reading.lines.push_back(record.line);
    if (record.line_bytes) {
      // A plain line is its fields joined by commas.
      std::string joined;
      for (std::size_t i = 0; i < record.fields.size(); ++i)
        joined.append(i ? "," : "").append(record.fields[i]);
      if (joined != *record.line_bytes) std::abort();
    }
  }
  if (reader.error()) reading.error = reader.error()->message();
  return reading;
}

struct Batch {
  std::string output;
  BatchCounts counts;
  std::optional<std::string> error;
};

// The batch into a file of its own (in memory where the system has
// /dev/shm), read back whole.
Batch batch(const std::string& bytes, CsvPath path) {
  static const std::string folder = [] {
    const char* shm = "/dev/shm";
    const std::string base = std::filesystem::is_directory(shm)
                                 ? std::string(shm)
                                 : std::filesystem::temp_directory_path().string();
    return base + "/batch_paths_fuzz." + std::to_string(::getpid());
  }();
  std::filesystem::create_directories(folder);
  const std::string name = folder + (path == CsvPath::fast ? "/fast.csv" : "/full.csv");
  Batch result;
  std::istringstream in(bytes);
  try {
    OutputFile out = OutputFile::named(name);
    result.counts = run_batch(in, "fuzz.csv", out, path);
    out.commit();
    std::ifstream file(name, std::ios::binary);
    result.output.assign(std::istreambuf_iterator<char>(file), {});
  } catch (const StudyError& e) {
    result.error = e.what();
  }
  std::filesystem::remove(name);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t buffer = 1 + (size == 0 ? 0 : (data[0] + size) % 64);
  for (const std::size_t each : {buffer, CsvReader::default_buffer_bytes}) {
    const Reading fast = read_all(bytes, each, CsvPath::fast);
    const Reading full = read_all(bytes, each, CsvPath::full);
    if (fast.records != full.records || fast.lines != full.lines || fast.error != full.error)
      std::abort();
    for (const auto& record : full.records)
      for (const std::string& field : record) {
        const std::optional<NumberText> short_decimal = parse_short_decimal(field);
        if (!short_decimal) continue;
        const NumberText converted = parse_number_text(field);
        if (converted.status != NumberTextStatus::ok ||
            std::memcmp(&converted.value, &short_decimal->value, sizeof(float)) != 0)
          std::abort();
      }
  }

  const Batch fast = batch(bytes, CsvPath::fast);
  const Batch full = batch(bytes, CsvPath::full);
  if (fast.output != full.output || fast.error != full.error ||
      fast.counts.rows != full.counts.rows || fast.counts.bad_rows != full.counts.bad_rows ||
      fast.counts.no_header != full.counts.no_header)
    std::abort();
  return 0;
}
