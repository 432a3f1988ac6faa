// The batch in process: which columns it finds and copies, the row faults it
// names, the outcomes it writes, and the faults that stop it.
#include "study/batch/batch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "gradecheck_run.h"
#include "model/case_check.h"
#include "study/common/number_text.h"
#include "study/common/study_case.h"
#include "study/common/study_error.h"

namespace {

struct BatchRun {
  std::string output;
  BatchCounts counts;
};

BatchRun batch(const std::string& input, CsvPath path = CsvPath::fast) {
  ScratchDir dir;
  std::istringstream in(input);
  BatchRun run;
  {
    OutputFile out = OutputFile::named(dir.file("out.csv"));
    run.counts = run_batch(in, "cases.csv", out, path);
    out.commit();
  }
  run.output = dir.read("out.csv");
  return run;
}

std::string batch_error(const std::string& input) {
  try {
    batch(input);
  } catch (const StudyError& e) {
    EXPECT_EQ(e.exit_status(), exit_failure);
    return e.what();
  }
  return "no error";
}

// The result columns for a case, computed by the model as batch and
// profile report it (a downgrade without figures).
std::string model_columns(HighwayKind kind, const char* kind_word, float v, float g, float l) {
  const CaseResult r = study_case(kind, v, g, l);
  return std::string(kind_word) + "," + (r.crawl_speed ? shortest_text(*r.crawl_speed) : "") + "," +
         (r.critical_length ? shortest_text(*r.critical_length) : "");
}

TEST(Batch, FindsTheColumnsByNameAndCopiesTheOthersInTheirPlace) {
  const BatchRun run = batch(
      "station,grade_length,note,type,grade,entry_speed\r\n"
      "12+400,600,\"climb, north\",TWO,4,80\r\n"
      "13+000,1e3,\"say \"\"steep\"\"\",FREEWAY,5.5,110\r\n");
  EXPECT_EQ(run.output,
            "station,grade_length,note,type,grade,entry_speed,"
            "kind,crawl_speed,critical_length,outcome,message\n"
            "12+400,600,\"climb, north\",TWO,4,80," +
                model_columns(HighwayKind::two_lane, "two_lane", 80, 4, 600) +
                ",not_level,\n"
                "13+000,1e3,\"say \"\"steep\"\"\",FREEWAY,5.5,110," +
                model_columns(HighwayKind::freeway, "freeway", 110, 5.5f, 1000) + ",not_level,\n");
  EXPECT_EQ(run.counts.rows, 2u);
  EXPECT_EQ(run.counts.bad_rows, 0u);
}

struct OutcomeCase {
  const char* row;
  HighwayKind kind;
  const char* kind_word;
  float entry_speed, grade, grade_length;  // the row's case
  const char* outcome;
  const char* message;
};

class BatchOutcomes : public testing::TestWithParam<OutcomeCase> {};

// The whole row: the figures the model reached, and only those, then the
// outcome and its message.
TEST_P(BatchOutcomes, EndTheRow) {
  const OutcomeCase& c = GetParam();
  const std::string output =
      batch(std::string("type,entry_speed,grade,grade_length\n") + c.row + "\n").output;
  EXPECT_EQ(output.substr(output.find('\n') + 1),
            std::string(c.row) + "," +
                model_columns(c.kind, c.kind_word, c.entry_speed, c.grade, c.grade_length) + "," +
                c.outcome + "," + c.message + "\n");
}

constexpr HighwayKind two = HighwayKind::two_lane;

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchOutcomes,
    testing::Values(
        OutcomeCase{"TWO,80,4,600", two, "two_lane", 80, 4, 600, "not_level", ""},
        OutcomeCase{"TWO,80,4,100", two, "two_lane", 80, 4, 100, "level", ""},
        OutcomeCase{"TWO,80,2,600", two, "two_lane", 80, 2, 600, "near_crawl_speed", ""},
        OutcomeCase{"TWO,80,-4,600", two, "two_lane", 80, -4, 600, "downgrade", ""},
        OutcomeCase{"TWO,200,4,600", two, "two_lane", 200, 4, 600, "no_solution_r1", ""},
        OutcomeCase{"TWO,60.56,4,600", two, "two_lane", 60.56f, 4, 600, "no_solution_r2", ""},
        OutcomeCase{"MULTI,80,-3000,600", HighwayKind::multilane, "multilane", 80, -3000, 600,
                    "math_failure", "exp: OVERFLOW"}));

struct BadRowCase {
  const char* row;
  const char* copied;  // the input columns as written out
  const char* message;
};

class BadRows : public testing::TestWithParam<BadRowCase> {};

TEST_P(BadRows, AreMarkedWithWhyAndTheBatchGoesOn) {
  const BadRowCase& c = GetParam();
  const BatchRun run = batch(std::string("id,type,entry_speed,grade,grade_length\n") + c.row +
                             "\nlast,TWO,80,4,600\n");
  std::istringstream lines(run.output);
  std::string header, bad, last;
  std::getline(lines, header);
  std::getline(lines, bad);
  std::getline(lines, last);
  EXPECT_EQ(bad, std::string(c.copied) + ",,,,bad_row," + c.message);
  EXPECT_EQ(last.substr(0, 21), "last,TWO,80,4,600,two");
  EXPECT_EQ(run.counts.rows, 2u);
  EXPECT_EQ(run.counts.bad_rows, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadRows,
    testing::Values(
        BadRowCase{"1,two,80,4,600", "1,two,80,4,600",
                   "\"type \"\"two\"\" is not TWO, MULTI or FREEWAY\""},
        BadRowCase{"2,TWO ,80,4,600", "2,TWO ,80,4,600",
                   "\"type \"\"TWO \"\" is not TWO, MULTI or FREEWAY\""},
        BadRowCase{"3,TWO,80,four,600", "3,TWO,80,four,600",
                   "\"grade \"\"four\"\" is not a number\""},
        BadRowCase{"4,TWO,80,4,", "4,TWO,80,4,", "\"grade_length \"\"\"\" is not a number\""},
        BadRowCase{"5,TWO,6D1,4,600", "5,TWO,6D1,4,600",
                   "\"entry_speed \"\"6D1\"\" is not a number\""},
        BadRowCase{"6,TWO,80,4,1e39", "6,TWO,80,4,1e39",
                   "\"grade_length \"\"1e39\"\" is out of range for single precision\""},
        BadRowCase{"7,TWO,80", "7,TWO,80,,", "missing column grade"},
        // A blank line is skipped, but a row of empty fields is a row.
        BadRowCase{",,,,", ",,,,", "\"type \"\"\"\" is not TWO, MULTI or FREEWAY\""},
        BadRowCase{"9,TWO,80,4,600,extra", "9,TWO,80,4,600",
                   "\"the row has 6 fields, the header 5\""},
        // A control byte shows escaped in the message, the cell itself as it was.
        BadRowCase{"10,TWO,8\x01"
                   "0,4,600",
                   "10,TWO,8\x01"
                   "0,4,600",
                   "\"entry_speed \"\"8\\x010\"\" is not a number\""}));

TEST(Batch, ALongCellIsCutInTheMessageButCopiedWhole) {
  const std::string cell(5000, '7');
  const std::string output =
      batch("type,entry_speed,grade,grade_length\nTWO,80,4,x" + cell + "\n").output;
  EXPECT_NE(output.find("TWO,80,4,x" + cell + ",,,,bad_row,"), std::string::npos);
  EXPECT_NE(
      output.find("\"grade_length \"\"x" + std::string(39, '7') + "\"\"... is not a number\""),
      std::string::npos);
}

TEST(Batch, AHeaderOnlyInputGivesAHeaderOnlyOutput) {
  const BatchRun run = batch("type,entry_speed,grade,grade_length\r\n");
  EXPECT_EQ(run.output,
            "type,entry_speed,grade,grade_length,kind,crawl_speed,critical_length,outcome,"
            "message\n");
  EXPECT_EQ(run.counts.rows, 0u);
}

TEST(Batch, AByteOrderMarkIsNoPartOfTheFirstName) {
  const std::string output =
      batch("\xEF\xBB\xBFtype,entry_speed,grade,grade_length\nTWO,80,4,600\n").output;
  EXPECT_NE(output.find(",not_level,"), std::string::npos);
}

TEST(Batch, FaultsThatStopIt) {
  EXPECT_EQ(batch_error("type,entry_speed,grade\nTWO,80,4\n"),
            "cases.csv: the header has no column grade_length");
  EXPECT_EQ(batch_error("Type,entry_speed,grade,grade_length\n"),
            "cases.csv: the header has no column type");
  EXPECT_EQ(batch_error("type,entry_speed,grade,grade_length,grade\n"),
            "cases.csv: the header names the column grade twice");
  EXPECT_EQ(batch_error("type,entry_speed,grade,grade_length\nTWO,80,4,600\n\"TWO,80,4,600\n"),
            "cases.csv: line 3: quoted field not closed before the end of the input");
}

// The fast paths (lines as views echoed as their bytes, short decimals,
// the memo of each grade's stages) write what the full reader, conversion
// and model write: on a file of edge cases (a byte order mark, blank lines,
// quotes, CR LF and lone CR, rows short and long, numbers of 15 and 16
// digits, signed zeros, every outcome, no last line end), and on more
// grades than the memo has slots, each met twice.
TEST(Batch, TheFastPathsWriteWhatTheFullPathsWrite) {
  std::ifstream file(GRADESTUDY_FIXTURES "/edge_rows.csv", std::ios::binary);
  const std::string edge_rows((std::istreambuf_iterator<char>(file)), {});
  ASSERT_GT(edge_rows.size(), 500u);
  std::string many_grades = "grade,type,entry_speed,grade_length\n";
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < 3000; ++i)
      many_grades += std::to_string(i % 97 - 8) + "." + std::to_string(i) + "," +
                     (i % 3 == 0   ? "TWO"
                      : i % 3 == 1 ? "MULTI"
                                   : "FREEWAY") +
                     "," + std::to_string(40 + i % 90) + ",600\n";
  for (const std::string& input : {edge_rows, many_grades}) {
    const BatchRun fast = batch(input, CsvPath::fast);
    const BatchRun full = batch(input, CsvPath::full);
    EXPECT_EQ(fast.output, full.output);
    EXPECT_EQ(fast.counts.rows, full.counts.rows);
    EXPECT_EQ(fast.counts.bad_rows, full.counts.bad_rows);
  }
  EXPECT_EQ(batch(edge_rows).counts.bad_rows, 5u);
}

TEST(Batch, AnEmptyInputGivesTheResultHeaderAloneAndSaysSo) {
  const BatchRun run = batch("");
  EXPECT_TRUE(run.counts.no_header);
  EXPECT_EQ(run.counts.rows, 0u);
  EXPECT_EQ(run.output, std::string(batch_result_columns) + "\n");
  EXPECT_FALSE(batch("type,entry_speed,grade,grade_length\n").counts.no_header);
}

}  // namespace
