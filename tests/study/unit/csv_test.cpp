// The CSV reader on the shapes RFC 4180 allows and the faults it refuses,
// and the writer read back by the reader.
#include "study/common/csv.h"
#include "csv_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace {

using Records = std::vector<std::vector<std::string>>;

// The records of a well-formed text.
Records read_all(const std::string& text, std::vector<std::size_t>* lines = nullptr,
                 std::size_t limit = CsvReader::default_max_record_bytes,
                 CsvPath path = CsvPath::fast) {
  std::istringstream in(text);
  CsvReader reader(in, limit, CsvReader::default_buffer_bytes, path);
  CsvRecord record;
  Records records;
  while (reader.next(record)) {
    records.emplace_back(record.fields.begin(), record.fields.end());
    if (lines) lines->push_back(record.line);
  }
  EXPECT_EQ(reader.error(), std::nullopt) << reader.error()->message();
  return records;
}

struct ReadCase {
  const char* name;
  std::string text;
  Records expected;
};

void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }

class CsvReads : public testing::TestWithParam<ReadCase> {};

TEST_P(CsvReads, TheFieldsAsWrittenOnEitherPath) {
  EXPECT_EQ(read_all(GetParam().text), GetParam().expected);
  EXPECT_EQ(read_all(GetParam().text, nullptr, CsvReader::default_max_record_bytes, CsvPath::full),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CsvReads,
    testing::Values(
        ReadCase{"Empty", "", {}}, ReadCase{"LfLines", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        ReadCase{"CrLfLines", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        ReadCase{"LastLineWithoutEnd", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        ReadCase{"EmptyFields", ",,\n", {{"", "", ""}}},
        ReadCase{"EmptyLineIsOneEmptyField", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        ReadCase{"TrailingCommaAtEnd", "a,", {{"a", ""}}},
        ReadCase{"QuotedSeparatorsAndLineEnds",
                 "\"a,b\",\"c\r\nd\",\"e\nf\"\n",
                 {{"a,b", "c\r\nd", "e\nf"}}},
        ReadCase{"DoubledQuote", "\"say \"\"hi\"\"\",\"\"\"\"\n", {{"say \"hi\"", "\""}}},
        ReadCase{"EmptyQuoted", "\"\",x\r\n", {{"", "x"}}},
        ReadCase{"QuotedLastFieldAtEnd", "a,\"b\"", {{"a", "b"}}},
        // A lone CR ends a record outside quotes and is data inside them.
        ReadCase{"LoneCrEndsARecord", "a\rb,c\n", {{"a"}, {"b", "c"}}},
        ReadCase{"LoneCrAfterAClosingQuote", "\"b\"\rc\r", {{"b"}, {"c"}}},
        ReadCase{"LoneCrQuotedIsData", "\"a\rb\",c\r", {{"a\rb", "c"}}},
        ReadCase{"CrAtTheVeryEnd", "a\r", {{"a"}}},
        ReadCase{"CrCrLfIsAnEmptyLineBetween", "a\r\r\nb", {{"a"}, {""}, {"b"}}},
        ReadCase{"BlanksKept", " a , b \n", {{" a ", " b "}}},
        ReadCase{"NulBytesKept",
                 std::string("a\0b,\"\0\"\n", 8),
                 {{std::string("a\0b", 3), std::string("\0", 1)}}},
        ReadCase{
            "HighBytesKept", "\xEF\xBB\xBFtype,\xC3\xA9\n", {{"\xEF\xBB\xBFtype", "\xC3\xA9"}}}),
    [](const testing::TestParamInfo<ReadCase>& row) { return row.param.name; });

TEST(CsvReader, RecordsKnowTheLineTheyStartOn) {
  std::vector<std::size_t> lines;
  read_all("a\n\"b\nc\nd\"\r\ne\n", &lines);
  EXPECT_EQ(lines, (std::vector<std::size_t>{1, 2, 5}));
  // Inside quotes too, CR LF, a lone CR and a lone LF are one line each.
  lines.clear();
  read_all("a\r\"b\r\nc\rd\ne\"\rf\r\ng", &lines);
  EXPECT_EQ(lines, (std::vector<std::size_t>{1, 2, 6, 7}));
}

struct FaultCase {
  const char* name;
  std::string text;
  std::size_t line;
  const char* message;
};

void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.name; }

class CsvFaults : public testing::TestWithParam<FaultCase> {};

// The records before the fault are handed out, the one that holds it is
// not, and the reader stays stopped.
TEST_P(CsvFaults, NameTheLineOnEitherPath) {
  const FaultCase& c = GetParam();
  for (const CsvPath path : {CsvPath::fast, CsvPath::full}) {
    std::istringstream in(c.text);
    CsvReader reader(in, 64, CsvReader::default_buffer_bytes, path);
    std::vector<std::size_t> lines;
    for (CsvRecord record; reader.next(record);) lines.push_back(record.line);
    for (const std::size_t line : lines) EXPECT_LT(line, c.line);
    ASSERT_TRUE(reader.error().has_value());
    EXPECT_EQ(reader.error()->line, c.line);
    EXPECT_EQ(reader.error()->what, c.message);
    EXPECT_EQ(reader.error()->message(), "line " + std::to_string(c.line) + ": " + c.message);
    CsvRecord after;
    EXPECT_FALSE(reader.next(after));
    EXPECT_EQ(reader.error()->line, c.line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CsvFaults,
    testing::Values(
        // The line where the quote was opened, however far the file runs on.
        FaultCase{"QuoteNeverClosed", "a\nb,\"c\nd\ne\n", 2,
                  "quoted field not closed before the end of the input"},
        FaultCase{"ByteAfterClosingQuote", "a\n\"b\"c\n", 2,
                  "a closing quote must be followed by a comma or the line end"},
        FaultCase{"QuoteInsideUnquotedField", "a\nb\nab\"c\n", 3,
                  "a double quote inside an unquoted field"},
        FaultCase{"RecordOverTheLimit", "a\n" + std::string(65, 'x') + "\n", 2,
                  "record longer than 64 bytes"},
        FaultCase{"QuotedRecordOverTheLimit", "\"" + std::string(70, 'x') + "\"", 1,
                  "record longer than 64 bytes"},
        // Named by the line it starts on, however many lines it spans
        // before the limit is passed.
        FaultCase{"LongRecordOverManyLines", "a\n\"" + std::string(30, '\n') + std::string(70, 'x'),
                  2, "record longer than 64 bytes"},
        FaultCase{"ManyEmptyFieldsOverTheLimit", std::string(80, ','), 1,
                  "record longer than 64 bytes"},
        // 63 bytes and two commas: over the limit with or without a line end.
        FaultCase{"LastCommaOverTheLimitAtTheEnd", "a," + std::string(62, 'x') + ",", 1,
                  "record longer than 64 bytes"},
        FaultCase{"LastCommaOverTheLimitBeforeALineEnd", "a," + std::string(62, 'x') + ",\n", 1,
                  "record longer than 64 bytes"}),
    [](const testing::TestParamInfo<FaultCase>& row) { return row.param.name; });

// A plain line's record carries the line itself, which is what its fields
// make written out; a record that had quotes or a CR carries none.
TEST(CsvReader, APlainLineCarriesItsOwnBytes) {
  std::istringstream in("a,,b\n\n\"c\",d\ne\rf,g");
  CsvReader reader(in);
  std::vector<std::optional<std::string>> lines;
  for (CsvRecord r; reader.next(r);)
    lines.push_back(r.line_bytes ? std::optional<std::string>(*r.line_bytes) : std::nullopt);
  EXPECT_EQ(lines, (std::vector<std::optional<std::string>>{"a,,b", "", std::nullopt, std::nullopt,
                                                            "f,g"}));
}

// Plain lines cut by the end of every buffer size in turn, some longer than
// the buffer: the fast path gives the records and lines the full one gives.
TEST(CsvReader, PlainLinesAcrossBuffersReadAsTheFullReaderReadsThem) {
  const std::string text = "type,v\n\nTWO,80,4\n" + std::string(40, 'x') + ",y\n,\nlast";
  for (std::size_t buffer = 1; buffer <= 48; ++buffer) {
    Records got[2];
    std::vector<std::size_t> lines[2];
    for (const CsvPath path : {CsvPath::fast, CsvPath::full}) {
      std::istringstream in(text);
      CsvReader reader(in, CsvReader::default_max_record_bytes, buffer, path);
      const int k = path == CsvPath::fast;
      for (CsvRecord r; reader.next(r);) {
        got[k].emplace_back(r.fields.begin(), r.fields.end());
        lines[k].push_back(r.line);
      }
    }
    EXPECT_EQ(got[1], got[0]) << buffer;
    EXPECT_EQ(lines[1], lines[0]) << buffer;
    EXPECT_EQ(got[1].size(), 6u) << buffer;
  }
}

// A stream whose source fails after its first bytes: the read fails on the
// line it had reached, and the record it cut is not handed out.
class FailingBuffer : public std::streambuf {
 public:
  explicit FailingBuffer(std::string bytes) : bytes_(std::move(bytes)) {}

 protected:
  int_type underflow() override {
    if (given_) throw std::runtime_error("disk gone");
    given_ = true;
    setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    return traits_type::to_int_type(bytes_[0]);
  }

 private:
  std::string bytes_;
  bool given_ = false;
};

TEST(CsvReader, AFailedReadStopsTheReaderOnItsLine) {
  struct Case {
    std::string text;
    std::size_t buffer;
    Records before;
    const char* message;
  };
  const Case cases[] = {
      {"a,b\nc,d\ne,", 4, {{"a", "b"}, {"c", "d"}}, "line 3: read failed"},  // between records
      {"a,b\nc,d,e", 4, {{"a", "b"}}, "line 2: read failed"},    // in a record past the buffer
      {"a,b\n\"c,d", 4, {{"a", "b"}}, "line 2: read failed"},    // inside quotes
      {"a,b\nc,d,e,f", 8, {{"a", "b"}}, "line 2: read failed"},  // seeking a plain line's end
  };
  for (const Case& c : cases) {
    for (const CsvPath path : {CsvPath::fast, CsvPath::full}) {
      FailingBuffer buffer(c.text);
      std::istream in(&buffer);
      CsvReader reader(in, CsvReader::default_max_record_bytes, c.buffer, path);
      Records records;
      for (CsvRecord r; reader.next(r);) records.emplace_back(r.fields.begin(), r.fields.end());
      EXPECT_EQ(records, c.before) << c.text;
      ASSERT_TRUE(reader.error().has_value()) << c.text;
      EXPECT_EQ(reader.error()->message(), c.message) << c.text;
    }
  }
}

TEST(CsvReader, ARecordAtTheLimitIsRead) {
  const std::string field(64, 'x');
  EXPECT_EQ(read_all(field + "\n", nullptr, 64), (Records{{field}}));
}

// The reader's buffer ends at every position of a record in turn: a CR LF,
// a doubled quote or a closing quote split across two reads changes nothing.
TEST(CsvReader, ARecordSplitAcrossBuffersReadsTheSame) {
  const std::string tail = ",\"q\"\"x\",\"\",r\r\ns\r\n";
  for (std::size_t pad = 65536 - 12; pad <= 65536 + 2; ++pad) {
    const std::string first(pad, 'p');
    EXPECT_EQ(read_all(first + tail), (Records{{first, "q\"x", "", "r"}, {"s"}})) << pad;
  }
}

// Buffers of a few bytes split every quote, doubled quote and CR LF.
TEST(CsvReader, TinyBuffersReadTheSame) {
  const std::string text = "a,\"b\"\"\r\nc\",\r\n\"\",d\re\r\n\r\nf\r\"g\r\"\r\r\nh";
  const Records expected = {
      {"a", "b\"\r\nc", ""}, {"", "d"}, {"e"}, {""}, {"f"}, {"g\r"}, {""}, {"h"}};
  for (std::size_t buffer = 1; buffer <= 9; ++buffer) {
    std::istringstream in(text);
    CsvReader reader(in, CsvReader::default_max_record_bytes, buffer);
    Records records;
    for (CsvRecord r; reader.next(r);) records.emplace_back(r.fields.begin(), r.fields.end());
    EXPECT_EQ(records, expected) << buffer;
  }
}

TEST(CsvWriter, QuotesOnlyWhereNeeded) {
  std::string out;
  append_csv_record(out, {"plain", "", "a,b", "say \"hi\"", "two\nlines", "cr\r", " blank "});
  EXPECT_EQ(out, "plain,,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\", blank \n");
}

TEST(CsvWriter, WhatItWritesReadsBack) {
  const Records records = {{"a", "", "\"", ",", "\r\n", std::string("\0x", 2)}, {""}, {"", ""}};
  std::string out;
  for (const auto& fields : records)
    append_csv_record(out, std::vector<std::string_view>(fields.begin(), fields.end()), "\r\n");
  EXPECT_EQ(read_all(out), records);
}

}  // namespace
