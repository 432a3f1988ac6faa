// The profile options that change how stations are written, how tangents
// are measured and how the truck's speed is carried, each on a small
// fixture through the real gradestudy: station equations and plus
// notation, feet in a CSV profile, quarter curves with their warnings,
// a composite upgrade, and the Markdown table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gradecheck_run.h"
#include "profile_fixtures.h"
#include "study/common/number_text.h"
#include "study_run.h"

namespace {

using Row = std::vector<std::string>;

RunOutcome profile_run(const std::string& fixture, const std::vector<std::string>& extra,
                       const std::string& type = "TWO", const std::string& entry_speed = "80") {
  const ScratchDir folder;
  std::vector<std::string> args = {"profile",       profile_fixture(fixture),
                                   "--type",        type,
                                   "--entry-speed", entry_speed,
                                   "--direction",   "forward"};
  args.insert(args.end(), extra.begin(), extra.end());
  RunOutcome run = run_gradestudy(args, "", folder.path());
  EXPECT_EQ(run.exit_status, 0) << fixture << ": " << run.standard_error;
  return run;
}

// Column `column` of every row after the header.
std::vector<std::string> column(const RunOutcome& run, std::size_t column) {
  std::vector<std::string> cells;
  const std::vector<Row> rows = table_records(run.standard_output);
  for (std::size_t r = 1; r < rows.size(); ++r) cells.push_back(rows[r].at(column));
  return cells;
}

using Cells = std::vector<std::string>;

TEST(ProfileStations, EquationsAndPlusNotationInTableSummaryAndWarnings) {
  // Internal 0, 1500, 2200, 2900: the plans show 0, 1700, 5200, 5900.
  const RunOutcome decimal = profile_run("equations.xml", {});
  EXPECT_EQ(column(decimal, 3), (Cells{"0", "1700", "5200"}));
  EXPECT_EQ(column(decimal, 4), (Cells{"1700", "5200", "5900"}));
  // Lengths and grades come from the internal stations.
  EXPECT_EQ(column(decimal, 6), (Cells{"1500", "700", "700"}));
  EXPECT_EQ(column(decimal, 5), (Cells{"3", "-2.142857", "3"}));

  const RunOutcome plus = profile_run("equations.xml", {"--stations", "plus"});
  EXPECT_EQ(column(plus, 3), (Cells{"0+000.000", "1+700.000", "5+200.000"}));
  EXPECT_EQ(column(plus, 4), (Cells{"1+700.000", "5+200.000", "5+900.000"}));
  // Only the stations differ.
  EXPECT_EQ(column(plus, 9), column(decimal, 9));
  const std::string warning = "gradestudy: " + profile_fixture("equations.xml") +
                              ": warning: profile \"Design\" of alignment \"Realigned\": ";
  EXPECT_EQ(plus.standard_error,
            warning +
                "the vertical curves at PVI 2 (station 1+700.000) and PVI 3 (station "
                "5+200.000) overlap: 800 m of curve on a tangent of 700 m\n" +
                warning +
                "PVI 4 at station 5+900.000 lies past the end of its alignment at "
                "5+500.000\n"
                "profile \"Design\" of alignment \"Realigned\", forward: 2 of 3 tangents "
                "not level: 0+000.000 to 1+700.000, 5+200.000 to 5+900.000\n");
}

TEST(ProfileStations, ACsvProfileInFeetWithPlusStations) {
  // 19+70 ft is 600.456 m.
  const struct {
    std::vector<std::string> options;
    Cells from, lengths;
  } cases[] = {
      {{"--units", "ft", "--stations", "plus"}, {"0+00.00", "19+70.00"}, {"600.456", "600.456"}},
      {{"--units", "ft"}, {"0", "600.456"}, {"600.456", "600.456"}},
      {{"--units", "usft", "--stations", "plus"},
       {"0+00.00", "19+70.00"},
       {"600.4572", "600.4572"}},
      // In metres the same numbers are 1,970 m: 19+70 is 19 km and 70 m.
      {{"--stations", "plus"}, {"0+000.000", "19+070.000"}, {"19070", "19970"}},
  };
  for (const auto& c : cases) {
    const RunOutcome run = profile_run("feet-plus.csv", c.options);
    EXPECT_EQ(column(run, 3), c.from) << c.options.size();
    EXPECT_EQ(column(run, 6), c.lengths) << c.options.size();
  }
}

TEST(ProfileCurves, QuarterCurvesShortenTangentsBetweenGradesOfOppositeSign) {
  const RunOutcome pvi = profile_run("equations.xml", {"--curves", "pvi"});
  const RunOutcome quarter = profile_run("equations.xml", {"--curves", "quarter"});
  EXPECT_EQ(pvi.standard_output, profile_run("equations.xml", {}).standard_output);
  // The crest at 1500 (400 m) and the sag at 2200 (1200 m) each give a
  // quarter of themselves to the grades on either side.
  EXPECT_EQ(column(quarter, 6), (Cells{"1400", "300", "400"}));
  EXPECT_EQ(column(quarter, 3), column(pvi, 3));
  // The overlap is said whichever rule measures the tangents.
  EXPECT_NE(pvi.standard_error.find("overlap: 800 m of curve on a tangent of 700 m"),
            std::string::npos);
  EXPECT_NE(quarter.standard_error.find("overlap: 800 m of curve on a tangent of 700 m"),
            std::string::npos);
}

TEST(ProfileCarrySpeed, ASecondGradeEntersAtTheSpeedTheFirstLeftAt) {
  const RunOutcome alone = profile_run("composite.csv", {});
  const RunOutcome carried = profile_run("composite.csv", {"--carry-speed"});
  const std::vector<Row> rows = table_records(carried.standard_output);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (Row{"alignment", "profile", "direction", "from_station", "to_station",
                          "grade", "length", "crawl_speed", "critical_length", "outcome",
                          "speed_in", "speed_out", "critical_station", "chain"}));
  EXPECT_EQ(column(carried, 13), (Cells{"start", "carried", "carried", "restart"}));
  // 200 m of 3 %, then 150 m of 3.5 %: each level alone, but the second,
  // entered at the first's speed_out, is not.
  EXPECT_EQ(column(alone, 9), (Cells{"level", "level", "downgrade", "not_level"}));
  EXPECT_EQ(column(carried, 9), (Cells{"level", "not_level", "downgrade", "not_level"}));
  EXPECT_EQ(rows[2][10], rows[1][11]);
  EXPECT_LT(parse_decimal(rows[2][10]).value(), 80);
  EXPECT_LT(parse_decimal(rows[2][8]).value(),
            parse_decimal(table_records(alone.standard_output)[2][8]).value());
  // critical_station is the start of the tangent plus its critical length.
  EXPECT_EQ(parse_decimal(rows[2][12]).value(), 200 + double(parse_number_text(rows[2][8]).value));
  // The downgrade has no curve to follow: the next grade enters at 80 again.
  EXPECT_EQ(rows[3][11], "");
  EXPECT_EQ(rows[4][10], "80");
  // The first tangent and the restarted one are the rows of the table
  // without carried speed.
  const std::vector<Row> plain = table_records(alone.standard_output);
  for (const std::size_t r : {std::size_t{1}, std::size_t{4}})
    EXPECT_EQ(Row(rows[r].begin(), rows[r].begin() + 10), plain[r]) << r;
}

TEST(ProfileFormat, MarkdownGivesAHeadingAndATablePerProfileAndDirection) {
  const RunOutcome run =
      profile_run("composite.csv", {"--format", "markdown", "--carry-speed", "--stations", "plus"});
  const std::string& md = run.standard_output;
  EXPECT_EQ(
      md.rfind("## the profile, forward\n\nFile " + profile_fixture("composite.csv") +
                   "; metres; type TWO, entry speed 80 km/h; --carry-speed.\n\n"
                   "| from | to | grade (%) | length (m) | critical length (m) | margin (m) | "
                   "outcome |\n|---:|---:|---:|---:|---:|---:|:---|\n"
                   "| 0+000.000 | 0+200.000 | 3.00 | 200.0 | 263.9 | -63.9 | level |\n",
               0),
      0u)
      << md;
  EXPECT_NE(md.find("| 0+350.000 | 0+650.000 | -2.00 | 300.0 |  |  | downgrade |\n"),
            std::string::npos);
  // Both directions, each its own section.
  const ScratchDir folder;
  const RunOutcome both = run_gradestudy({"profile", profile_fixture("metric-road.xml"), "--type",
                                          "TWO", "--entry-speed", "80", "--format", "markdown"},
                                         "", folder.path());
  EXPECT_NE(
      both.standard_output.find("## profile \"Design 2026\" of alignment \"HR-CL\", forward\n"),
      std::string::npos);
  EXPECT_NE(
      both.standard_output.find("\n\n## profile \"Design 2026\" of alignment \"HR-CL\", reverse\n"),
      std::string::npos);
}

// The table is streamed as the file is read unless a picture is drawn,
// which wants every profile whole: both ways must give the same bytes, on
// standard output and standard error, for every option that changes them.
TEST(ProfileOptions, TheTableIsTheSameWithAndWithoutAPicture) {
  const struct {
    const char* fixture;
    std::vector<std::string> options;
  } cases[] = {
      {"equations.xml", {"--curves", "quarter", "--stations", "plus"}},
      {"equations.xml", {"--carry-speed", "--curves", "quarter"}},
      {"equations.xml", {"--format", "markdown", "--curves", "quarter"}},
      {"metric-road.xml", {"--carry-speed"}},
      {"metric-road.xml", {"--format", "markdown", "--carry-speed", "--stations", "plus"}},
      {"two-alignments.xml", {"--curves", "quarter", "--carry-speed"}},
      {"survey-feet.xml", {"--stations", "plus", "--carry-speed"}},
      {"feet-plus.csv", {"--units", "usft", "--stations", "plus", "--carry-speed"}},
      {"composite.csv", {"--carry-speed", "--format", "markdown"}},
  };
  for (const auto& c : cases) {
    for (const char* direction : {"both", "reverse"}) {
      const ScratchDir folder;
      std::vector<std::string> args = {"profile",       profile_fixture(c.fixture),
                                       "--type",        "TWO",
                                       "--entry-speed", "80",
                                       "--direction",   direction};
      args.insert(args.end(), c.options.begin(), c.options.end());
      const RunOutcome streamed = run_gradestudy(args, "", folder.path());
      args.insert(args.end(), {"--svg", "picture.svg"});
      const RunOutcome whole = run_gradestudy(args, "", folder.path());
      const std::string what = std::string(c.fixture) + " " + direction + " " + c.options[0];
      EXPECT_EQ(streamed.exit_status, 0) << what << ": " << streamed.standard_error;
      EXPECT_EQ(whole.exit_status, 0) << what << ": " << whole.standard_error;
      EXPECT_EQ(streamed.standard_output, whole.standard_output) << what;
      EXPECT_EQ(streamed.standard_error, whole.standard_error) << what;
      EXPECT_TRUE(folder.exists("picture.svg")) << what;
    }
  }
}

// Warnings are held with the rows: input that fails later says only why.
TEST(ProfileOptions, AWarningIsNotSaidForInputThatFails) {
  const ScratchDir folder;
  // Curves of 300 m on a tangent of 100 m, then a station that goes back.
  folder.write("overlap.xml",
               "<LandXML><Units><Metric linearUnit=\"meter\"/></Units><Alignments>"
               "<Alignment name=\"A\" staStart=\"0\" length=\"50\"><Profile><ProfAlign name=\"P\">"
               "<PVI>0 0</PVI><ParaCurve length=\"300\">100 3</ParaCurve>"
               "<ParaCurve length=\"300\">200 0</ParaCurve>\n<PVI>150 3</PVI>"
               "</ProfAlign></Profile></Alignment></Alignments></LandXML>");
  for (const char* picture : {"", "picture.svg"}) {
    std::vector<std::string> args = {"profile", "overlap.xml",   "--type",
                                     "TWO",     "--entry-speed", "80"};
    if (*picture) args.insert(args.end(), {"--svg", picture});
    const RunOutcome run = run_gradestudy(args, "", folder.path());
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(run.standard_error,
              "gradestudy: overlap.xml:2:1: PVI 4 of profile \"P\" of alignment \"A\": its station "
              "does not increase on that of PVI 3\n")
        << picture;
  }
}

TEST(ProfileHelp, NamesEveryOption) {
  const ScratchDir folder;
  const RunOutcome help = run_gradestudy({"profile", "--help"}, "", folder.path());
  for (const char* option : {"--stations", "--units", "--curves", "--carry-speed", "--format"})
    EXPECT_NE(help.standard_output.find(option), std::string::npos) << option;
}

}  // namespace
