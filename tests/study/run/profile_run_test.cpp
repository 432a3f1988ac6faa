// Whole runs of the real gradestudy on the profile fixtures, in scratch
// folders: the table checked row by row against the real gradecheck run on
// the same case, the choices and notes on the command line, and bad input,
// which must name its place, end with status 2 and write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "downgrade_report.h"
#include "expected_report.h"
#include "gradecheck_run.h"
#include "profile_fixtures.h"
#include "study/common/number_text.h"
#include "study_run.h"

namespace {

// The empty string is the program's standard input. The folder is where it runs, so relative names
// such as table.csv in the arguments land in the scratch folder and can be read back from there.
RunOutcome run_gradestudy_in(const std::string& folder, const std::vector<std::string>& arguments) {
  return run_gradestudy(arguments, "", folder);
}

using Row = std::vector<std::string>;

// The tests pick cells by position, so the order here is what gives row[5] as the grade, row[6] as
// the length, row[7] and row[8] as the figures and row[9] as the outcome. A column added or moved
// needs those indexes changed too.
const Row table_header = {"alignment", "profile", "direction",   "from_station",    "to_station",
                          "grade",     "length",  "crawl_speed", "critical_length", "outcome"};

// Text that is not a number fails the test by EXPECT, since ASSERT works only in functions that
// return void. The caller goes on with whatever value the parse left.
float value_of(const std::string& text) {
  const NumberText number = parse_number_text(text);
  EXPECT_EQ(number.status, NumberTextStatus::ok) << text;
  return number.value;
}

// The report gradecheck must write for the row's case, as the row says it
// (a downgrade, below zero and without figures, as too near the crawl speed).
std::vector<std::string> report_for(const std::string& type, const std::string& entry,
                                    const Row& row) {
  // A downgrade is checked here because the conversion below turns it into another outcome, after
  // which a wrong sign or a stray figure could no longer be told. The two cells joined are empty
  // only when both are.
  if (row[9] == "downgrade") {
    EXPECT_LT(value_of(row[5]), 0);
    EXPECT_EQ(row[7] + row[8], "");
  }
  // The entry speed comes from the command line, as the table has no column for it. The other
  // values come from the row itself, so the expected report is built from what gradestudy wrote
  // and not from a second calculation.
  return expected_report(
      as_gradecheck_reports(type, {row[9], value_of(entry), value_of(row[5]), value_of(row[6]),
                                   figure_of(row[7]), figure_of(row[8])}));
}

TEST(ProfileRun, EveryRowIsWhatGradecheckReportsForItsGradeAndLength) {
  struct Case {
    const char* fixture;
    const char* type;
    const char* entry_speed;
  };
  // The speeds and road types are picked so that the eight runs together reach six different
  // outcomes. Changing one may drop an outcome and fail the count at the end, even though each row
  // still agrees with gradecheck.
  const Case cases[] = {
      {"metric-road.xml", "TWO", "80"},      {"metric-road.xml", "FREEWAY", "110"},
      {"survey-feet.xml", "TWO", "80"},      {"survey-feet.xml", "MULTI", "100"},
      {"two-alignments.xml", "MULTI", "90"}, {"two-alignments.xml", "TWO", "60.56"},
      {"road.csv", "FREEWAY", "120"},        {"road.csv", "TWO", "150"},
  };
  std::size_t outcomes_seen = 0;
  // Declared outside the loop so that outcomes gather over all the cases; no single fixture has to
  // show them all.
  std::vector<std::string> seen;
  for (const Case& c : cases) {
    const ScratchDir folder;
    const RunOutcome run = run_gradestudy_in(
        folder.path(),
        {"profile", profile_fixture(c.fixture), "--type", c.type, "--entry-speed", c.entry_speed});
    ASSERT_EQ(run.exit_status, 0) << c.fixture << ": " << run.standard_error;
    const std::vector<Row> rows = table_records(run.standard_output);
    // The header and at least two tangents. Without this, a run that wrote only its header would
    // skip the row loop and pass.
    ASSERT_GE(rows.size(), 3u) << c.fixture;
    EXPECT_EQ(rows[0], table_header);
    // Row 0 is the header, so r in a failure message is also the number of the tangent's row,
    // counted from 1.
    for (std::size_t r = 1; r < rows.size(); ++r) {
      const Row& row = rows[r];
      // The grade and length as the table writes them are the case: the
      // shortest text of each float reads back to that float.
      folder.write("input.txt",
                   std::string(c.type) + "\n" + c.entry_speed + " " + row[5] + " " + row[6] + "\n");
      // gradecheck takes input.txt from this folder and leaves result.txt there, so both are
      // replaced for each row. A row ending in math_failure would make gradecheck exit with 3 and
      // stop the test here, so these fixtures must hold none; the steep.csv test covers that
      // outcome.
      const RunOutcome checked = run_gradecheck(folder.path());
      ASSERT_EQ(checked.exit_status, 0) << c.fixture << " row " << r;
      EXPECT_EQ(crlf_lines(folder.read("result.txt")), report_for(c.type, c.entry_speed, row))
          << c.fixture << " " << c.type << " " << c.entry_speed << " row " << r;
      // Keeps one copy of each outcome: rows ending not_level, not_level, level add two entries.
      if (std::find(seen.begin(), seen.end(), row[9]) == seen.end()) seen.push_back(row[9]);
    }
    outcomes_seen = seen.size();
  }
  // Every ending gradecheck can give for a computed case is among them,
  // and the downgrade.
  EXPECT_EQ(outcomes_seen, 6u);
}

TEST(ProfileRun, ListsEachDirectionInTravelOrder) {
  const ScratchDir folder;
  const std::vector<std::string> base = {
      "profile", profile_fixture("metric-road.xml"), "--type", "TWO", "--entry-speed", "80"};
  // Runs the base command with some extra options and packs the rows into one string, so that
  // order, direction and stations are compared at once. A forward row from 0 to 600 becomes
  // "f0-600 ". The header is dropped by its first cell.
  auto stations = [&](const std::vector<std::string>& extra) {
    // A fresh copy for each call; adding to base itself would pile up the --direction options of
    // earlier calls.
    std::vector<std::string> args = base;
    args.insert(args.end(), extra.begin(), extra.end());
    const RunOutcome run = run_gradestudy_in(folder.path(), args);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    std::string out;
    for (const Row& row : table_records(run.standard_output))
      if (row[0] != "alignment") out += row[2].substr(0, 1) + row[3] + "-" + row[4] + " ";
    return out;
  };
  const std::string forward = "f0-600 f600-1400 f1400-2000 f2000-2600 f2600-3100 f3100-3500 ";
  // The same six tangents from last to first, each with its ends swapped: f3100-3500, the last one
  // forward, comes first here as r3500-3100.
  const std::string reverse = "r3500-3100 r3100-2600 r2600-2000 r2000-1400 r1400-600 r600-0 ";
  // With no --direction the table must equal that of "both", forward rows first. This pins the
  // default as well as the order.
  EXPECT_EQ(stations({}), forward + reverse);
  EXPECT_EQ(stations({"--direction", "both"}), forward + reverse);
  EXPECT_EQ(stations({"--direction", "forward"}), forward);
  EXPECT_EQ(stations({"--direction", "reverse"}), reverse);
}

TEST(ProfileRun, ChoosesAlignmentAndProfileAndNamesEachRow) {
  struct Case {
    std::vector<std::string> choice;
    std::string names;  // alignment/profile of each row, forward only
  };
  // A name appears once for each tangent of its profile, so with no choice the seven names are two
  // tangents each for Existing, Proposed and Design and one for Alternative. The third case gives
  // --profile alone, which must find the profile without its alignment being named.
  const Case cases[] = {
      {{},
       "Main/Existing Main/Existing Main/Proposed Main/Proposed Ramp A/Design Ramp A/Design "
       "Ramp A/Alternative "},
      {{"--alignment", "Ramp A"}, "Ramp A/Design Ramp A/Design Ramp A/Alternative "},
      {{"--profile", "Proposed"}, "Main/Proposed Main/Proposed "},
      {{"--alignment", "Ramp A", "--profile", "Alternative"}, "Ramp A/Alternative "},
  };
  for (const Case& c : cases) {
    const ScratchDir folder;
    // With forward only, each tangent gives one row; both directions would list every name twice.
    std::vector<std::string> args = {"profile",       profile_fixture("two-alignments.xml"),
                                     "--type",        "MULTI",
                                     "--entry-speed", "90",
                                     "--direction",   "forward"};
    args.insert(args.end(), c.choice.begin(), c.choice.end());
    const RunOutcome run = run_gradestudy_in(folder.path(), args);
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    std::string names;
    for (const Row& row : table_records(run.standard_output))
      if (row[0] != "alignment") names += row[0] + "/" + row[1] + " ";
    EXPECT_EQ(names, c.names);
  }
}

TEST(ProfileRun, SaysOnStandardErrorWhatItConvertedAndWhatIsNotLevel) {
  const ScratchDir folder;
  const RunOutcome feet =
      run_gradestudy_in(folder.path(), {"profile", profile_fixture("survey-feet.xml"), "--type",
                                        "TWO", "--entry-speed", "80", "--direction", "forward"});
  ASSERT_EQ(feet.exit_status, 0);
  // The whole of standard error is compared, so the order counts too: the note on units first,
  // then the summary. The summary rounds its stations, showing as 304.8 what the table gives in
  // full as 304.8006096012192.
  EXPECT_EQ(feet.standard_error,
            "gradestudy: " + profile_fixture("survey-feet.xml") +
                ": stations and elevations in US survey feet, converted to metres\n"
                "profile \"FG\" of alignment \"Route 9\", forward: 2 of 4 tangents not level: "
                "304.8 to 914.4, 2286 to 3048.01\n");
  // 1000 survey feet are 304.8006096012192 m.
  EXPECT_EQ(table_records(feet.standard_output).at(1).at(3), "304.8006096012192");

  // With no --direction there is a summary line for each direction, and a CSV profile has no
  // names, so it is called "the profile".
  const RunOutcome csv = run_gradestudy_in(folder.path(), {"profile", profile_fixture("road.csv"),
                                                           "--type", "TWO", "--entry-speed", "80"});
  ASSERT_EQ(csv.exit_status, 0);
  // The verdict depends on the direction, since a climb one way is a descent the other: 0 to 600
  // is listed only forward, and the stretch between 1400 and 2000 only in reverse, where its
  // stations are given in travel order, 2000 to 1400.
  EXPECT_EQ(csv.standard_error,
            "the profile, forward: 2 of 6 tangents not level: 0 to 600, 2000 to 2600\n"
            "the profile, reverse: 1 of 6 tangents not level: 2000 to 1400\n");
}

TEST(ProfileRun, WritesTheTableAndThePictureWholeToTheirFiles) {
  const ScratchDir folder;
  const std::vector<std::string> args = {
      "profile", profile_fixture("metric-road.xml"), "--type", "TWO", "--entry-speed", "80"};
  // This run names no files; its table and summary are the reference for the second run, which may
  // change only where the output goes.
  const RunOutcome to_stdout = run_gradestudy_in(folder.path(), args);
  // An existing table must be replaced whole; any of the old text left in the file would break the
  // comparison below.
  folder.write("table.csv", "an older table\n");
  std::vector<std::string> to_files = args;
  for (const char* extra : {"-o", "table.csv", "--svg", "road.svg"}) to_files.push_back(extra);
  const RunOutcome run = run_gradestudy_in(folder.path(), to_files);
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  EXPECT_EQ(run.standard_output, "");
  EXPECT_EQ(run.standard_error, to_stdout.standard_error);
  EXPECT_EQ(folder.read("table.csv"), to_stdout.standard_output);
  // rfind with position 0 looks only at the start of the text, so the result is 0 when the picture
  // opens with the XML declaration and npos otherwise.
  EXPECT_EQ(folder.read("road.svg").rfind("<?xml", 0), 0u);
  // The exact list of entries, so a temporary file left beside the two outputs would fail the
  // test.
  EXPECT_EQ(folder_entries(folder.path()), (std::vector<std::string>{"road.svg", "table.csv"}));
}

// A 3000 % downgrade overflows the model's exponential: its row says so,
// the run goes on, and the summary counts it apart from the verdicts.
TEST(ProfileRun, TheSummaryCountsTheTangentsTheModelCouldNotCompute) {
  const ScratchDir folder;
  // Three tangents: level from 0 to 10, then a fall of 30 over a length of 1, which is -3000 %,
  // then level from 11 to 20.
  folder.write("steep.csv", "station,elevation\n0,100\n10,100\n11,70\n20,70\n");
  const RunOutcome run = run_gradestudy_in(
      folder.path(), {"profile", "steep.csv", "--type", "MULTI", "--entry-speed", "80"});
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  std::size_t failed[2] = {0, 0};  // forward, reverse
  for (const Row& row : table_records(run.standard_output))
    if (row[9] == "math_failure") ++failed[row[2] == "forward" ? 0 : 1];
  // The same stretch travelled in reverse climbs at 3000 % and is computed, so the one failure
  // belongs to forward. These are ASSERTs because the summary text below is right only for these
  // counts.
  ASSERT_EQ(failed[0], 1u) << run.standard_output;
  ASSERT_EQ(failed[1], 0u) << run.standard_output;
  // The part about tangents not computed appears only for the direction that has one; the reverse
  // line ends after its verdicts.
  EXPECT_EQ(run.standard_error,
            "the profile, forward: 0 of 3 tangents not level; 1 not computed (math_failure)\n"
            "the profile, reverse: 0 of 3 tangents not level\n");
}

// The picture is written last: when its folder is not there, the command
// fails and the table named by -o keeps what it held, and a table for
// standard output is not written at all.
TEST(ProfileRun, APictureIntoAMissingFolderKeepsTheEarlierTable) {
  const std::vector<std::string> base = {"profile",       profile_fixture("metric-road.xml"),
                                         "--type",        "TWO",
                                         "--entry-speed", "80",
                                         "--svg",         "no/road.svg"};
  const ScratchDir folder;
  folder.write("table.csv", "an older table\n");
  // Both rounds share one folder, as neither may change it; the second also shows that the first
  // left nothing behind.
  for (const bool named : {true, false}) {
    std::vector<std::string> args = base;
    if (named) args.insert(args.end(), {"-o", "table.csv"});
    const RunOutcome run = run_gradestudy_in(folder.path(), args);
    EXPECT_EQ(run.exit_status, 2) << named;
    EXPECT_EQ(run.standard_error,
              "gradestudy: cannot write no/road.svg: No such file or directory\n")
        << named;
    // In the round without -o the table is meant for standard output, so an empty output shows
    // that it was held back until the picture had been dealt with.
    EXPECT_EQ(run.standard_output, "") << named;
    EXPECT_EQ(folder.read("table.csv"), "an older table\n") << named;
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"table.csv"}) << named;
  }
}

TEST(ProfileRun, RefusesBadInputByPlaceAndWritesNothing) {
  struct Case {
    const char* what;
    const char* file;                  // the profile, by this name in the folder
    // An empty optional differs from an empty file: with nullopt no file is made, which gives the
    // "cannot read" case.
    std::optional<std::string> bytes;  // what it holds; none: there is no such file
    std::vector<std::string> extra;
    std::string error;  // all of standard error after "gradestudy: "
  };
  const std::string units = "<LandXML><Units><Metric linearUnit=\"meter\"/></Units><Alignments>\n";
  // One alignment holding both a ground surface and a design profile, shared by the case that
  // misspells the alignment and the one that asks for the surface by name.
  const std::string loop =
      units +
      "<Alignment name=\"loop\"><Profile><ProfSurf name=\"Existing ground\"/>"
      "<ProfAlign name=\"P\"><PVI>0 1</PVI><PVI>9 1</PVI></ProfAlign></Profile>"
      "</Alignment></Alignments></LandXML>";
  const Case cases[] = {
      {"malformed XML",
       "broken.xml",
       profile_fixture_bytes("broken.xml"),
       {},
       "broken.xml:11:24: malformed XML: start-end tags mismatch"},
      {"no ProfAlign",
       "ground.xml",
       units + "<Alignment "
               "name=\"A\"><Profile><ProfSurf/></Profile></Alignment></Alignments></LandXML>",
       {},
       "ground.xml: no ProfAlign (design profile) in this LandXML file"},
      {"one PVI",
       "one.xml",
       units + "<Alignment name=\"A\"><Profile><ProfAlign name=\"P\">\n<PVI>0 1</PVI>\n"
               "</ProfAlign></Profile></Alignment></Alignments></LandXML>",
       {},
       "one.xml:3:1: profile \"P\" of alignment \"A\" has 1 PVI; a grade needs at least two"},
      {"station equation without its station ahead",
       "jump.xml",
       units + "<Alignment name=\"A\">\n  <StaEquation staBack=\"1200\"/>\n"
               "<Profile><ProfAlign name=\"P\"><PVI>0 1</PVI><PVI>9 1</PVI></ProfAlign></Profile>"
               "</Alignment></Alignments></LandXML>",
       {},
       "jump.xml:3:3: alignment \"A\": a StaEquation needs staAhead, and staInternal or staBack"},
      {"units for a LandXML file",
       "metric.xml",
       units + "<Alignment name=\"A\"><Profile><ProfAlign name=\"P\"><PVI>0 1</PVI><PVI>9 1</PVI>"
               "</ProfAlign></Profile></Alignment></Alignments></LandXML>",
       {"--units", "ft"},
       "metric.xml: a LandXML file names its own linear unit; --units is for CSV profiles"},
      {"alignment named in another case",
       "loop.xml",
       loop,
       {"--alignment", "Loop"},
       "loop.xml: no alignment named \"Loop\"; the file's one alignment is \"loop\""},
      {"ground profile asked for",
       "loop.xml",
       loop,
       {"--profile", "Existing ground"},
       "loop.xml: no ProfAlign named \"Existing ground\": \"Existing ground\" is a ProfSurf, a "
       "ground profile, not a design profile"},
      {"unknown unit",
       "mm.xml",
       "<LandXML>\n<Units><Metric linearUnit=\"millimeter\"/></Units></LandXML>",
       {},
       "mm.xml:2:8: linear unit \"millimeter\" is not one gradestudy reads (meter, USSurveyFoot or "
       "foot)"},
      {"station going back",
       "back.csv",
       "station,elevation\n0,1\n50,2\n40,3\n",
       {},
       "back.csv:4:1: PVI 3 of the profile: its station does not increase on that of PVI 2"},
      {"elevation not a number",
       "bad.csv",
       "station,elevation\n0,1\n50,two\n",
       {},
       "bad.csv:3:1: PVI 2 of the profile: elevation \"two\" is not a number"},
      {"choice of alignment in CSV",
       "road.csv",
       "station,elevation\n0,1\n50,2\n",
       {"--alignment", "A"},
       "road.csv: a CSV profile names no alignment or profile to choose; --alignment and "
       "--profile are for LandXML files"},
      {"no such alignment",
       "two.xml",
       profile_fixture_bytes("two-alignments.xml"),
       {"--alignment", "Side"},
       "two.xml: no alignment named \"Side\"; the file's alignments are \"Main\" and \"Ramp A\""},
      {"missing file",
       "absent.xml",
       std::nullopt,
       {},
       "cannot read absent.xml: No such file or directory"},
      {"bad type",
       "road.csv",
       "station,elevation\n0,1\n50,2\n",
       {"--type", "two"},
       "--type \"two\" is not TWO, MULTI or FREEWAY"},
      {"bad speed",
       "road.csv",
       "station,elevation\n0,1\n50,2\n",
       {"--entry-speed", "fast"},
       "--entry-speed \"fast\" is not a number"},
      {"bad direction",
       "road.csv",
       "station,elevation\n0,1\n50,2\n",
       {"--direction", "up"},
       "--direction: up not in {forward,reverse,both}"},
  };
  for (const Case& c : cases) {
    const ScratchDir folder;
    const std::string name = c.file;
    if (c.bytes) folder.write(name, *c.bytes);
    folder.write("table.csv", "an older table\n");
    // Both outputs are asked for in every case, so each refusal is checked against the old table
    // and against a new picture.
    std::vector<std::string> args = {"profile", name, "-o", "table.csv", "--svg", "road.svg"};
    // A default is added only when the case does not set that option itself, so no option is given
    // twice. The "bad type" case keeps its own --type two and gets just --entry-speed 80.
    for (const char* option : {"--type", "--entry-speed"})
      if (std::find(c.extra.begin(), c.extra.end(), option) == c.extra.end())
        args.insert(args.end(), {option, option == std::string("--type") ? "TWO" : "80"});
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const RunOutcome run = run_gradestudy_in(folder.path(), args);
    EXPECT_EQ(run.exit_status, 2) << c.what;
    // An exact match on the whole text, so a second message or a note printed before the refusal
    // would also fail.
    EXPECT_EQ(run.standard_error, "gradestudy: " + c.error + "\n") << c.what;
    EXPECT_EQ(run.standard_output, "") << c.what;
    EXPECT_EQ(folder.read("table.csv"), "an older table\n") << c.what;
    std::vector<std::string> expected = {"table.csv"};
    if (c.bytes) expected.insert(expected.begin(), name);
    // The input was put in front, but the list is compared in sorted order and "two.xml" comes
    // after "table.csv".
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder_entries(folder.path()), expected) << c.what;
  }
}

// A pipe cannot be read a second time to count the place in: the place is
// counted in the bytes as they came, for XML (which the parse writes into)
// as for CSV.
TEST(ProfileRun, NamesThePlaceInAFileReadFromAPipe) {
  const ScratchDir folder;
  folder.write("broken.xml", profile_fixture_bytes("broken.xml"));
  folder.write("bad.csv", "station,elevation\n0,1\n50,two\n");
  // Both inputs arrive under the name /dev/stdin, so no file ending can tell XML from CSV. The
  // places equal those expected when the same bytes are read from a named file.
  const std::pair<const char*, const char*> cases[] = {
      {"broken.xml", "/dev/stdin:11:24: malformed XML: start-end tags mismatch"},
      {"bad.csv", "/dev/stdin:3:1: PVI 2 of the profile: elevation \"two\" is not a number"},
  };
  for (const auto& [file, error] : cases) {
    // The shell takes the argument after the script as $0, so the program's path needs no quoting
    // inside the script text. A pipeline ends with the status of its last command, so the 2
    // checked below is gradestudy's and not that of cat.
    const RunOutcome run = run_program(
        "/bin/sh",
        {"-c",
         "cat " + std::string(file) + " | \"$0\" profile /dev/stdin --type TWO --entry-speed 80",
         gradestudy_binary()},
        "", folder.path());
    EXPECT_EQ(run.exit_status, 2) << file;
    EXPECT_EQ(run.standard_error, "gradestudy: " + std::string(error) + "\n") << file;
  }
}

}  // namespace

namespace {

// A file that cannot be opened gives an empty string and no error here; the checks that use the
// text then fail. It is read as binary so that comparisons are byte for byte.
std::string source_file(const std::string& name) {
  std::ifstream in(std::string(GRADECHECK_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(ProfileRun, TheReadmeExampleIsWhatTheProgramWrites) {
  const ScratchDir folder;
  const RunOutcome run = run_gradestudy_in(
      folder.path(), {"profile", profile_fixture("metric-road.xml"), "--type", "FREEWAY",
                      "--entry-speed", "110", "--svg", "profile-example.svg"});
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  const std::string readme = source_file("README.md");
  // The table must fill a fenced block of its own: the opening fence carries no language name, and
  // nothing else stands between the fences. Any change to the table's text needs the README
  // changed with it.
  EXPECT_NE(readme.find("```\n" + run.standard_output + "```\n"), std::string::npos)
      << "README.md does not show the table:\n"
      << run.standard_output;
  EXPECT_NE(readme.find("```\n" + run.standard_error + "```\n"), std::string::npos)
      << "README.md does not show the summary:\n"
      << run.standard_error;
  // Byte for byte, so the drawing must come out the same on every run, and any change to it means
  // storing the example picture again.
  EXPECT_EQ(folder.read("profile-example.svg"), source_file("doc/profile-example.svg"));
}

}  // namespace

namespace {

// The manual page and `profile --help` describe everything the command
// takes and gives: every option --help lists, every column of the table,
// every outcome (in the page with groff's escaped hyphens).
TEST(ProfileRun, TheManualAndHelpDescribeEveryOptionColumnAndOutcome) {
  const RunOutcome help = run_gradestudy({"profile", "--help"});
  ASSERT_EQ(help.exit_status, 0);
  std::string manual = source_file("doc/gradestudy.1");
  // Turns each escaped hyphen into a plain one, so \-\-type in the page can be found as --type.
  // Every pass shortens the text by one character, so the loop ends.
  for (std::size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.replace(at, 2, "-");
  std::istringstream words(help.standard_output);
  std::vector<std::string> options;
  for (std::string word; words >> word;) {
    // The dashes may stand inside a word: from one like -x,--name only --name is kept. The --help
    // option itself is left out.
    const std::size_t dashes = word.find("--");
    if (dashes != std::string::npos && word.find("--help") == std::string::npos)
      options.push_back(word.substr(dashes));
  }
  // Guards the loop below: if the layout of the help changed so that no options were picked out,
  // an empty list would pass unnoticed.
  ASSERT_GE(options.size(), 7u) << help.standard_output;
  for (const std::string& option : options)
    EXPECT_NE(manual.find(option), std::string::npos) << option;
  const ScratchDir folder;
  const RunOutcome run = run_gradestudy_in(folder.path(), {"profile", profile_fixture("road.csv"),
                                                           "--type", "TWO", "--entry-speed", "80"});
  const std::vector<Row> table = table_records(run.standard_output);
  ASSERT_FALSE(table.empty()) << run.standard_error;
  // The names come from the header the program really writes, so a new column fails here until
  // both the manual and the help mention it.
  for (const std::string& column : table.front()) {
    EXPECT_NE(manual.find(column), std::string::npos) << column;
    EXPECT_NE(help.standard_output.find(column), std::string::npos) << column;
  }
  for (const char* outcome : {"not_level", "level", "near_crawl_speed", "downgrade",
                              "no_solution_r1", "no_solution_r2", "math_failure"}) {
    // The bold macro in front matters: "level" is also part of "not_level", so a search for the
    // bare word would not show that it has its own entry.
    EXPECT_NE(manual.find(".B " + std::string(outcome)), std::string::npos) << outcome;
    EXPECT_NE(help.standard_output.find(outcome), std::string::npos) << outcome;
  }
  // Each phrase must stand unbroken on one line of the page's source, since the search does not
  // match across a line break.
  for (const char* read :
       {"version 1.1, 1.2 or 2.0", "namespace", "metres", "ProfSurf", "StaEquation"})
    EXPECT_NE(manual.find(read), std::string::npos) << read;
  EXPECT_NE(help.standard_output.find("1.1, 1.2 or 2.0"), std::string::npos);
  EXPECT_NE(help.standard_output.find("in metres"), std::string::npos);
}

}  // namespace
