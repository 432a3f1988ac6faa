// Whole runs of the real gradestudy: the command line, the batch's streams,
// files and exit statuses, and the charts' output files.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "study_run.h"
#include "version.h"

namespace {

namespace fs = std::filesystem;

// One command line and how it must end. The name becomes part of the test's name, so it has to be
// unique in the table and made of letters and digits.
struct CommandCase {
  const char* name;
  std::vector<std::string> arguments;
  int exit_status;
  const char* standard_error;  // exactly, or a start when it ends in "..."
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const CommandCase& row, std::ostream* out) { *out << row.name; }

// A trailing "..." turns the comparison into one of beginnings: for "gradestudy: ..." (15
// characters) the first 12, "gradestudy: ", must match. The rest is free, but the message must
// still be one line with one newline. The size test leaves a bare "..." to be compared exactly,
// since its empty start would match anything.
void expect_stderr(const std::string& actual, const std::string& expected) {
  if (expected.size() > 3 && expected.substr(expected.size() - 3) == "...") {
    EXPECT_EQ(actual.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3));
    EXPECT_EQ(std::count(actual.begin(), actual.end(), '\n'), 1) << actual;
  } else {
    EXPECT_EQ(actual, expected);
  }
}

class CommandLine : public testing::TestWithParam<CommandCase> {};

// Runs each row in a scratch folder of its own, so that relative names such as missing.csv do not
// depend on where the tests are started, and files left by one case cannot affect another.
TEST_P(CommandLine, EndsAsAConventionalToolDoes) {
  const CommandCase& c = GetParam();
  const ScratchDir dir;
  const RunOutcome run = run_gradestudy(c.arguments, "", dir.path());
  EXPECT_EQ(run.exit_status, c.exit_status) << run.standard_error;
  expect_stderr(run.standard_error, c.standard_error);
  // Status 2 means that nothing was produced, so a script reading standard output must not receive
  // part of a table or chart.
  if (c.exit_status == 2) {
    EXPECT_EQ(run.standard_output, "");
  }
  // Counts the folder's entries. Several rows pass -o c.svg together with a bad argument, so a
  // program that created its output before checking the arguments would be caught here.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0)
      << "a failed run leaves no file";
}

// Every row here ends with status 2. Messages are given in full where the wording matters and by
// their start elsewhere. A list such as "80,,100" is split at the commas, so the complaint quotes
// the empty middle item rather than the whole list; "9:1:1" fails because its end, 1, is below its
// start, 9.
INSTANTIATE_TEST_SUITE_P(
    Usage, CommandLine,
    testing::Values(
        CommandCase{"NoCommand", {}, 2, "gradestudy: ..."},
        CommandCase{"UnknownCommand",
                    {"frobnicate"},
                    2,
                    "gradestudy: unknown command \"frobnicate\" (gradestudy --help lists them)\n"},
        CommandCase{"UnknownChart",
                    {"chart", "pie"},
                    2,
                    "gradestudy: unknown command \"pie\" (gradestudy --help lists them)\n"},
        CommandCase{"UnknownOption", {"batch", "--frobnicate"}, 2, "gradestudy: ..."},
        CommandCase{"ChartWithoutKind", {"chart"}, 2, "gradestudy: ..."},
        CommandCase{
            "MissingRequiredOption", {"chart", "speed", "--type", "TWO"}, 2, "gradestudy: ..."},
        CommandCase{"LowerCaseType",
                    {"chart", "speed", "--type", "two", "--entry-speed", "80", "--grade", "4", "-o",
                     "c.svg"},
                    2,
                    "gradestudy: --type \"two\" is not TWO, MULTI or FREEWAY\n"},
        CommandCase{"WordForANumber",
                    {"chart", "speed", "--type", "TWO", "--entry-speed", "80", "--grade", "four",
                     "-o", "c.svg"},
                    2,
                    "gradestudy: --grade \"four\" is not a number\n"},
        CommandCase{
            "BadEntrySpeedInAList",
            {"chart", "critical", "--type", "TWO", "--entry-speed", "80,,100", "-o", "c.svg"},
            2,
            "gradestudy: --entry-speed \"\" is not a number\n"},
        CommandCase{"BadGradeRange",
                    {"chart", "critical", "--type", "TWO", "--entry-speed", "80", "--grades",
                     "9:1:1", "-o", "c.svg"},
                    2,
                    "gradestudy: --grades: TO must not be below FROM\n"},
        CommandCase{"MissingFile",
                    {"batch", "missing.csv"},
                    2,
                    "gradestudy: cannot read missing.csv: No such file or directory\n"},
        CommandCase{
            "FolderForAFile", {"batch", "."}, 2, "gradestudy: cannot read .: Is a directory\n"},
        CommandCase{"OutputIntoAMissingFolder",
                    {"batch", "-o", "no/out.csv"},
                    2,
                    "gradestudy: cannot write no/out.csv: No such file or directory\n"}),
    [](const testing::TestParamInfo<CommandCase>& row) { return row.param.name; });

// A plain test, registered apart from the table above, whose tests carry the prefix Usage/. Asking
// for help is a success: status 0, with the text on standard output and not on the error stream.
TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  const RunOutcome help = run_gradestudy({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.standard_output.find("Usage: gradestudy"), std::string::npos);
  EXPECT_NE(help.standard_output.find("batch"), std::string::npos);
  EXPECT_NE(help.standard_output.find("chart"), std::string::npos);
  EXPECT_EQ(help.standard_error, "");
  const RunOutcome batch_help = run_gradestudy({"batch", "--help"});
  EXPECT_EQ(batch_help.exit_status, 0);
  EXPECT_NE(batch_help.standard_output.find("--output"), std::string::npos);
  const RunOutcome version = run_gradestudy({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  // The version is joined to the text around it by the preprocessor's literal concatenation, so
  // GRADECHECK_VERSION must be a string literal.
  EXPECT_EQ(version.standard_output, "gradestudy " GRADECHECK_VERSION "\n");
}

TEST(Batch, AFileAndStandardInputGiveTheSameResults) {
  const std::string path = study_fixture("corridor.csv");
  const RunOutcome from_file = run_gradestudy({"batch", path});
  std::ifstream file(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function. Binary mode above keeps the line ends as they are in the file.
  const std::string cases((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const RunOutcome from_stdin = run_gradestudy({"batch"}, cases);
  EXPECT_EQ(from_file.exit_status, 0);
  EXPECT_EQ(from_file.standard_error, "");
  EXPECT_EQ(from_stdin.standard_output, from_file.standard_output);
  // A header and one line per case, each with the input's seven columns
  // first (the note's comma quoted again) and the five results after.
  EXPECT_EQ(std::count(from_file.standard_output.begin(), from_file.standard_output.end(), '\n'),
            9);
  // The sought text stops after the kind column, so this test checks the copied cells and the
  // quoting without fixing any computed figure.
  EXPECT_NE(from_file.standard_output.find("3,1+200,MULTI,100,3.5,450,\"climb, then bridge\","
                                           "multilane,"),
            std::string::npos);
}

// A bad row does not stop the batch: it keeps its place in the table with the outcome bad_row.
// Four rows and the header therefore give five lines, although only one row is good.
TEST(Batch, BadRowsAreCountedAndTheExitStatusIsOne) {
  const std::string path = study_fixture("bad_rows.csv");
  const RunOutcome run = run_gradestudy({"batch", path});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.standard_error,
            "gradestudy: " + path + ": 3 of 4 rows are bad (outcome bad_row)\n");
  EXPECT_EQ(std::count(run.standard_output.begin(), run.standard_output.end(), '\n'), 5);
}

// Spreadsheets write lone-CR line ends ("CSV (Macintosh)") and leave blank
// lines: both give the same table as tidy LF lines, with no bad row; a
// quoted last field ends at a lone CR too.
TEST(Batch, BlankLinesAreSkippedAndALoneCrEndsALine) {
  const std::string path = study_fixture("blank_lines_mac.csv");
  const RunOutcome run = run_gradestudy({"batch", path});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_error, "");
  const RunOutcome tidy =
      run_gradestudy({"batch"},
                     "id,type,entry_speed,grade,grade_length\n"
                     "1,TWO,80,4,600\n2,MULTI,100,3,800\n3,FREEWAY,110,5,400\n");
  // Comparing with a second run instead of a written table keeps the model's figures out of this
  // test. The line count below, a header and three cases, shows that the two outputs are not
  // merely both empty.
  EXPECT_EQ(run.standard_output, tidy.standard_output);
  EXPECT_EQ(std::count(run.standard_output.begin(), run.standard_output.end(), '\n'), 4);
  // The four bytes are three blank lines, ended by LF, CR LF and a lone CR. With all of them
  // skipped there is no header left, which is an error and not an empty table.
  const RunOutcome blanks_alone = run_gradestudy({"batch"}, "\n\r\n\r");
  EXPECT_EQ(blanks_alone.exit_status, 2);
  EXPECT_EQ(blanks_alone.standard_error, "gradestudy: standard input: no header\n");
}

// Below zero, a case too near the crawl speed is a downgrade with neither
// crawl speed nor critical length; -0 is no downgrade, and a downgrade the
// model carries on with (R1 here) or fails on keeps its own outcome.
TEST(Batch, ADowngradeNearTheCrawlSpeedIsADowngradeWithoutFigures) {
  // The whole table is compared, so the figures are fixed here to their last digit. The rows "zero
  // below" and "flat" must agree in every result while the cell -0 is still copied as written, and
  // "up" shows an ordinary climb beside them. An outcome other than success in a row does not make
  // it a bad row, hence status 0.
  const RunOutcome run = run_gradestudy({"batch", study_fixture("downgrades.csv")});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output,
            "id,type,entry_speed,grade,grade_length,kind,crawl_speed,critical_length,outcome,"
            "message\n"
            "down,TWO,80,-4,600,two_lane,,,downgrade,\n"
            "zero below,TWO,80,-0,600,two_lane,105.199394,,near_crawl_speed,\n"
            "flat,TWO,80,0,600,two_lane,105.199394,,near_crawl_speed,\n"
            "fast down,TWO,200,-1,600,two_lane,125.14632,,no_solution_r1,\n"
            "steep,MULTI,80,-3000,600,multilane,,,math_failure,exp: OVERFLOW\n"
            "up,TWO,80,4,600,two_lane,55.539764,137.99051,not_level,\n");
}

TEST(Batch, AnEmptyInputHasNoHeaderAndGivesTheResultHeaderAlone) {
  // With no input columns to copy, the header consists of the five result columns alone. It is
  // written even though the run ends with status 2.
  const std::string header_alone = "kind,crawl_speed,critical_length,outcome,message\n";
  const RunOutcome run = run_gradestudy({"batch", study_fixture("empty.csv")});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.standard_output, header_alone);
  EXPECT_EQ(run.standard_error, "gradestudy: " + study_fixture("empty.csv") + ": no header\n");
  const RunOutcome from_stdin = run_gradestudy({"batch"});
  EXPECT_EQ(from_stdin.exit_status, 2);
  EXPECT_EQ(from_stdin.standard_output, header_alone);
  EXPECT_EQ(from_stdin.standard_error, "gradestudy: standard input: no header\n");
}

// A quote left open spoils the input as a whole, unlike a bad row, so the status is 2 and the
// results are not delivered.
TEST(Batch, ABrokenQuoteNamesItsLineAndAnOutputFileKeepsItsOldContent) {
  const ScratchDir dir;
  // The old content has to be there before the run: it shows that the output file is neither
  // emptied at the start nor replaced after a failure.
  dir.write("out.csv", "old results\n");
  const RunOutcome run =
      run_gradestudy({"batch", study_fixture("broken_quote.csv"), "-o", "out.csv"}, "", dir.path());
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.standard_error, "gradestudy: " + study_fixture("broken_quote.csv") +
                                    ": line 3: quoted field not closed before the end of the "
                                    "input\n");
  EXPECT_EQ(dir.read("out.csv"), "old results\n");
  // The one entry is out.csv itself, so no partial or temporary file stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Status 1 still delivers the table, in contrast to the status 2 of a broken quote. The file must
// equal what the same batch sends to standard output, where nothing may appear when -o is given.
TEST(Batch, AnOutputFileIsWrittenEvenWithBadRows) {
  const ScratchDir dir;
  const RunOutcome run =
      run_gradestudy({"batch", study_fixture("bad_rows.csv"), "-o", "out.csv"}, "", dir.path());
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.standard_output, "");
  EXPECT_EQ(dir.read("out.csv"),
            run_gradestudy({"batch", study_fixture("bad_rows.csv")}).standard_output);
}

// Long cells, NUL bytes and high bytes go through untouched; a record
// beyond the reader's limit stops the batch with its line, not the memory.
TEST(Batch, LongAndBinaryCellsAreCopiedAndAHugeRecordIsRefused) {
  // The length 2 is needed: without it the string would end at the NUL and both special bytes
  // would be lost. The note is 1048578 bytes long, far below the limit tested further down.
  const std::string note = std::string(1 << 20, 'n') + std::string("\0\xff", 2);
  const RunOutcome run = run_gradestudy(
      {"batch"}, "note,type,entry_speed,grade,grade_length\n" + note + ",TWO,80,4,600\n");
  EXPECT_EQ(run.exit_status, 0);
  // The comparison starts after the header line and takes the note plus 14 characters, the length
  // of ",TWO,80,4,600,". The results after that are left out.
  EXPECT_EQ(run.standard_output.substr(run.standard_output.find('\n') + 1, note.size() + 14),
            note + ",TWO,80,4,600,");
  const RunOutcome huge =
      run_gradestudy({"batch"}, "type,entry_speed,grade,grade_length\nTWO,80,4,600\n" +
                                    std::string((16 << 20) + 1, 'x') + "\n");
  EXPECT_EQ(huge.exit_status, 2);
  EXPECT_EQ(huge.standard_error,
            "gradestudy: standard input: line 3: record longer than 16777216 bytes\n");
}

// Runs each chart twice, first to standard output and then to a file, so one comparison covers
// both the file's content and the repeatability of the drawing.
TEST(Charts, AreWrittenToTheirFileTheSameBytesEachTime) {
  const ScratchDir dir;
  const std::vector<std::vector<std::string>> commands = {
      {"chart", "speed", "--type", "TWO", "--entry-speed", "80", "--grade", "4", "--length", "600"},
      {"chart", "critical", "--type", "FREEWAY", "--entry-speed", "70,90,110", "--log"}};
  // The command is taken by value because -o is appended to it after the first run. Both charts
  // use the same chart.svg, so the second also has to replace the file left by the first.
  for (std::vector<std::string> command : commands) {
    const RunOutcome to_stdout = run_gradestudy(command, "", dir.path());
    EXPECT_EQ(to_stdout.exit_status, 0) << to_stdout.standard_error;
    EXPECT_EQ(to_stdout.standard_output.substr(0, 5), "<?xml");
    command.insert(command.end(), {"-o", "chart.svg"});
    const RunOutcome to_file = run_gradestudy(command, "", dir.path());
    EXPECT_EQ(to_file.exit_status, 0);
    EXPECT_EQ(to_file.standard_output, "");
    EXPECT_EQ(dir.read("chart.svg"), to_stdout.standard_output);
  }
}

}  // namespace

namespace {

// The README shows these two charts from doc/; they must be what the
// program draws today (regenerate with the commands below when it changes).
TEST(DocCharts, AreWhatTheProgramDraws) {
  // Each file name is paired with the arguments that draw it; a changed option here needs the file
  // in doc/ drawn again with the same arguments.
  const std::vector<std::pair<std::string, std::vector<std::string>>> charts = {
      {"speed-chart.svg",
       {"chart", "speed", "--type", "TWO", "--entry-speed", "80", "--grade", "4", "--length",
        "600"}},
      {"critical-chart.svg",
       {"chart", "critical", "--type", "TWO", "--entry-speed", "60,80,100,120"}}};
  for (const auto& [file, arguments] : charts) {
    // A file that cannot be opened reads as empty, so a missing chart fails the comparison instead
    // of being passed over.
    std::ifstream in(std::string(GRADECHECK_DOC) + "/" + file, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The comparison is byte for byte, so even a change in number formatting or attribute order
    // counts as out of date.
    EXPECT_EQ(run_gradestudy(arguments).standard_output, kept)
        << "doc/" << file << " is out of date: gradestudy " << testing::PrintToString(arguments);
  }
}

}  // namespace
