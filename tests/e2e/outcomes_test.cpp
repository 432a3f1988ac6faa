// Whole runs, one per way a case can end: the report byte for byte, both
// console streams and the exit status.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "expected_endings.h"
#include "gradecheck_run.h"

namespace {

// The three echo lines of entry speed 80, grade 4 and grade length 600.
const std::string echo_80_4_600 =
    "ENTRY SPEED=   80.0km/h\r\n"
    "Grade=   4.00%\r\n"
    "Grade Length=  600.0m\r\n";

// One run and everything it must leave behind. The last two members default to a normal ending,
// status 0 with silent consoles, so a row for such a case gives just its name, input and report.
struct OutcomeCase {
  // Also becomes part of the test's name through the generator at the end of the table, so it must
  // be unique there and made of letters and digits, with no blanks or hyphens.
  const char* name;
  // The highway type on the first line, then entry speed, grade in percent and grade length: "80 4
  // 600" is echoed as 80.0 km/h, 4.00% and 600.0 m.
  std::string input;
  // The whole of result.txt, up to wherever the run stopped. A run that fails while computing
  // still leaves what it had written: CrawlSpeedOverflows expects its three echo lines and nothing
  // after them.
  std::string report;
  // Stays 0 even where the report says there is no solution; among these rows, the overflow in exp
  // is the one that ends with another status, 3.
  int exit_status = 0;
  // Where standard error is not empty: the lines above the traceback.
  std::vector<std::string> error_lines{};
};

// Failures name the row rather than dump its bytes.
void PrintTo(const OutcomeCase& row, std::ostream* out) { *out << row.name; }

// Every row goes through the single test body below, so a new way of ending needs a row and no
// code, unless it leaves something the row cannot describe.
class Outcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcome, LeavesItsReportAndStatus) {
  const OutcomeCase& c = GetParam();
  ScratchDir dir;
  dir.write("input.txt", c.input);
  const RunOutcome outcome = run_gradecheck(dir.path());
  // Not fatal, so a wrong status still lets the report and the console output be compared, which
  // usually tell more about the cause.
  EXPECT_EQ(outcome.exit_status, c.exit_status);
  // Compared in full, so line ends, padding and trailing blanks all count. A number too wide for
  // its field appears as asterisks: 123456.0 needs eight characters, the field has seven, and the
  // row expects seven asterisks.
  EXPECT_EQ(dir.read("result.txt"), c.report);
  // An empty list stands for a normal ending and demands that both streams are empty. A row for a
  // failing run must therefore list its lines, or its traceback would fail the test here.
  if (c.error_lines.empty()) {
    EXPECT_EQ(outcome.standard_output, "");
    EXPECT_EQ(outcome.standard_error, "");
  } else {
    // Takes the lines above the traceback alone, because the traceback holds program counters that
    // differ from run to run and cannot be written in a row.
    expect_traceback_ending(outcome, c.error_lines);
  }
}

// Several rows sit on either side of a decision. At 80 km/h and 4% the critical length is 138.0 m,
// so 600 m is not level and 137.9 m is. At 2% the crawl speed is 75.5, and 80 - 75.5 = 4.5 is
// under 5, so the upgrade is level without a critical length. An entry speed of 60.56 passes that
// check, as 60.56 - 55.5 = 5.06, but the speed after the drop, 55.56, is too low for a solution. A
// grade of -3000 ends normally for TWO and with status 3 for MULTI.
INSTANTIATE_TEST_SUITE_P(
    Runs, Outcome,
    testing::Values(OutcomeCase{"NotLevel", "TWO\r\n80 4 600\r\n",
                                echo_80_4_600 +
                                    "    Crawl speed=   55.5\r\n"
                                    "     Speed will drop by 5km/h in   138.0 meters\r\n"
                                    "  Grade length of  600.0 m is >= critical length:  138.0 m\r\n"
                                    "    Grade is not level\r\n"},
                    OutcomeCase{"Level", "TWO\r\n80 4 137.9\r\n",
                                "ENTRY SPEED=   80.0km/h\r\n"
                                "Grade=   4.00%\r\n"
                                "Grade Length=  137.9m\r\n"
                                "    Crawl speed=   55.5\r\n"
                                "     Speed will drop by 5km/h in   138.0 meters\r\n"
                                "   Grade length of  137.9 m is < critical length:  138.0m\r\n"
                                "    Grade is  level\r\n"},
                    // The critical length fills both the field 8 and the fields 7 wide.
                    OutcomeCase{"FreewayLevel", "FREEWAY\r\n120 0 1000\r\n",
                                "ENTRY SPEED=  120.0km/h\r\n"
                                "Grade=   0.00%\r\n"
                                "Grade Length= 1000.0m\r\n"
                                "    Crawl speed=  109.8\r\n"
                                "     Speed will drop by 5km/h in  1167.2 meters\r\n"
                                "   Grade length of 1000.0 m is < critical length: 1167.2m\r\n"
                                "    Grade is  level\r\n"},
                    OutcomeCase{"MultilaneNotLevel", "MULTI\r\n100 3 800\r\n",
                                "ENTRY SPEED=  100.0km/h\r\n"
                                "Grade=   3.00%\r\n"
                                "Grade Length=  800.0m\r\n"
                                "    Crawl speed=   59.5\r\n"
                                "     Speed will drop by 5km/h in   168.1 meters\r\n"
                                "  Grade length of  800.0 m is >= critical length:  168.1 m\r\n"
                                "    Grade is not level\r\n"},
                    OutcomeCase{"CrawlMargin", "TWO\r\n80 2 600\r\n",
                                "ENTRY SPEED=   80.0km/h\r\n"
                                "Grade=   2.00%\r\n"
                                "Grade Length=  600.0m\r\n"
                                "    Crawl speed=   75.5\r\n"
                                "    Entry Speed=   80.0\r\n"
                                "     Entry Speed minus Crawl speed < 5 km/h \r\n"
                                "    The  2.00% upgrade is level\r\n"},
                    // The crawl speed overflows the float and stores as infinity, silently.
                    OutcomeCase{"InfiniteCrawlSpeed", "TWO\r\n80 -3000 600\r\n",
                                "ENTRY SPEED=   80.0km/h\r\n"
                                "Grade=*******%\r\n"
                                "Grade Length=  600.0m\r\n"
                                "    Crawl speed=*******\r\n"
                                "    Entry Speed=   80.0\r\n"
                                "     Entry Speed minus Crawl speed < 5 km/h \r\n"
                                "    The******% upgrade is level\r\n"},
                    OutcomeCase{"EntryAboveUpperSpeed", "TWO\r\n150 4 600\r\n",
                                "ENTRY SPEED=  150.0km/h\r\n"
                                "Grade=   4.00%\r\n"
                                "Grade Length=  600.0m\r\n"
                                "    Crawl speed=   55.5\r\n"
                                " R1 is negative, no solution\r\n"},
                    // Exactly upper_speed: the ratio divides by zero.
                    OutcomeCase{"EntryAtUpperSpeed", "TWO\r\n127.16829 4 600\r\n",
                                "ENTRY SPEED=  127.2km/h\r\n"
                                "Grade=   4.00%\r\n"
                                "Grade Length=  600.0m\r\n"
                                "    Crawl speed=   55.5\r\n"
                                " R1 is negative, no solution\r\n"},
                    // Passes the crawl check, but 55.56 is below lower_speed.
                    OutcomeCase{"DropBelowLowerSpeed", "TWO\r\n60.56 4 600\r\n",
                                "ENTRY SPEED=   60.6km/h\r\n"
                                "Grade=   4.00%\r\n"
                                "Grade Length=  600.0m\r\n"
                                "    Crawl speed=   55.5\r\n"
                                " R2 is negative, no solution\r\n"},
                    OutcomeCase{"UnrecognisedType", "two\r\n80 4 600\r\n",
                                echo_80_4_600 + "    Crawl speed=    0.0\r\n"
                                                " R1 is negative, no solution\r\n"},
                    OutcomeCase{"TooWideGradeLength", "TWO\r\n80 4 123456\r\n",
                                "ENTRY SPEED=   80.0km/h\r\n"
                                "Grade=   4.00%\r\n"
                                "Grade Length=*******m\r\n"
                                "    Crawl speed=   55.5\r\n"
                                "     Speed will drop by 5km/h in   138.0 meters\r\n"
                                "  Grade length of******* m is >= critical length:  138.0 m\r\n"
                                "    Grade is not level\r\n"},
                    OutcomeCase{"CrawlSpeedOverflows",
                                "MULTI\r\n80 -3000 600\r\n",
                                "ENTRY SPEED=   80.0km/h\r\n"
                                "Grade=*******%\r\n"
                                "Grade Length=  600.0m\r\n",
                                3,
                                {"", "run-time error M6203: MATH", "- exp: OVERFLOW error"}}),
    [](const testing::TestParamInfo<OutcomeCase>& row) { return row.param.name; });

}  // namespace
