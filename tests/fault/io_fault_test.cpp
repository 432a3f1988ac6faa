// Real runs whose open, read, write, ftruncate and close calls fail on
// demand: each failure ends the run once, with its diagnostic and status,
// and leaves the files as the report's contract says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <utility>

#include "fault_run.h"
#include "report_shape.h"

namespace {

// The start of a report of another case: longer than a line, so the first
// line of a run cuts it, and with a first line as long as any report's.
const std::string earlier_report_line = "ENTRY SPEED=  100.0km/h\r\n";
const std::string earlier_report = earlier_report_line + "Grade=   1.00%\r\n";

// What result.txt holds after the run: the earlier report, its first line
// alone (cut to a line's length, then the first line refused), no file, or
// whole lines of this run.
enum class Kept { earlier, earlier_first_line, no_file, lines };
constexpr std::size_t all_lines = static_cast<std::size_t>(-1);

// How a run with a fault must end.
struct Ending {
  int status;            // 0 for the normal end
  int unit = 0;          // of the diagnostic
  int system_error = 0;  // errno whose text stands above the diagnostic, or 0
  Kept kept = Kept::lines;
  std::size_t lines = all_lines;  // of the complete report, for Kept::lines
};

// The fault was reached and the run ended once, as `expected` says, with
// `input` unchanged and each file it connected closed once.
void expect_ending(const FaultRun& run, const ScratchDir& dir, const std::string& input,
                   const Ending& expected) {
  EXPECT_TRUE(run.logged("fired ")) << "the fault was never reached";
  EXPECT_EQ(run.outcome.signal, 0);
  EXPECT_EQ(run.outcome.exit_status, expected.status);
  if (expected.status == 0) {
    EXPECT_EQ(run.outcome.standard_output, "");
    EXPECT_EQ(run.outcome.standard_error, "");
  } else {
    std::vector<std::string> lines;
    if (expected.system_error != 0) lines.push_back(system_error_line(expected.system_error));
    lines.push_back(severe_line(expected.status, expected.unit,
                                dir.file(expected.unit == 5 ? "input.txt" : "result.txt")));
    expect_traceback_ending(run.outcome, lines);
  }

  EXPECT_EQ(dir.read("input.txt"), input);
  switch (expected.kept) {
    case Kept::earlier:
      EXPECT_EQ(dir.read("result.txt"), earlier_report);
      break;
    case Kept::earlier_first_line:
      EXPECT_EQ(dir.read("result.txt"), earlier_report_line);
      break;
    case Kept::no_file:
      EXPECT_FALSE(dir.exists("result.txt"));
      break;
    case Kept::lines: {
      std::vector<std::string> lines;
      ASSERT_TRUE(split_whole_lines(dir.read("result.txt"), lines)) << dir.read("result.txt");
      const std::size_t kept = std::min(expected.lines, standard_report.size());
      EXPECT_EQ(lines, std::vector<std::string>(standard_report.begin(),
                                                standard_report.begin() + static_cast<long>(kept)));
      break;
    }
  }

  expect_files_closed_once(run);
  for (const std::string& file : {std::string("input"), std::string("result")}) {
    const int opened = run.count("open " + file + " ") - run.count("open " + file + " -1");
    EXPECT_EQ(run.count("close " + file), opened) << "closes of the " << file << " file";
  }
}

// The reference every faulted run is compared with.
TEST(StandardCase, RunWithoutFaultsLeavesACompleteReport) {
  EXPECT_EQ(sequence_of(standard_report), Sequence::complete);
  ScratchDir dir;
  dir.write("input.txt", standard_case);
  const FaultRun run = run_with_faults(dir, {});
  EXPECT_EQ(run.outcome.exit_status, 0);
  EXPECT_EQ(run.outcome.standard_error, "");
  std::vector<std::string> lines;
  ASSERT_TRUE(split_whole_lines(dir.read("result.txt"), lines));
  EXPECT_EQ(lines, standard_report) << "the tracer changes the run";
}

struct FaultCase {
  const char* fault;  // GRADECHECK_FAULT
  Ending ending;
  bool earlier = true;  // an earlier result.txt exists
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.fault; }

class SingleFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SingleFault, EndsOnceWithItsDiagnosticAndKeepsTheFiles) {
  const FaultCase& c = GetParam();
  ScratchDir dir;
  dir.write("input.txt", standard_case);
  if (c.earlier) dir.write("result.txt", earlier_report);
  const FaultRun run = run_with_faults(dir, {std::string("GRADECHECK_FAULT=") + c.fault});
  expect_ending(run, dir, standard_case, c.ending);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SingleFault,
    ::testing::Values(
        // A refused read: the earlier report stays, since nothing was written.
        FaultCase{"read:1:EIO", {39, 5, EIO, Kept::earlier}},
        // A refused write or cut: the lines before it stay. An earlier
        // report is cut to a line's length just before the first line is
        // written over it, so a refused first line leaves the earlier
        // report's first line, and a refused cut the earlier report whole.
        FaultCase{"write:1:ENOSPC", {38, 6, ENOSPC, Kept::earlier_first_line}},
        FaultCase{"write:2:ENOSPC", {38, 6, ENOSPC, Kept::lines, 1}},
        FaultCase{"write:4:EIO", {38, 6, EIO, Kept::lines, 3}},
        FaultCase{"write:7:EDQUOT", {38, 6, EDQUOT, Kept::lines, 6}},
        FaultCase{"ftruncate:1:EIO", {38, 6, EIO, Kept::earlier}},
        // A full disk takes part of a line, then refuses the rest: the part
        // is taken back.
        FaultCase{"write:3:short,write:4:ENOSPC", {38, 6, ENOSPC, Kept::lines, 2}},
        // A refused close: one diagnostic without a system error line.
        FaultCase{"close:1:EBADF:input", {28, 5}}, FaultCase{"close:1:EBADF:result", {28, 6}},
        FaultCase{"close:1:ENOSPC:result", {38, 6}}, FaultCase{"close:1:EIO:result", {38, 6}},
        // The input file is never written: its close can only be a close error.
        FaultCase{"close:1:EIO:input", {28, 5}},
        // Refused opens the system will not produce on demand.
        FaultCase{"open:1:EBUSY:input", {30, 5, EBUSY, Kept::no_file}, false},
        FaultCase{"open:1:ETXTBSY:result", {30, 6, ETXTBSY, Kept::earlier}},
        FaultCase{"open:1:EAGAIN:result", {30, 6, EAGAIN, Kept::earlier}},
        FaultCase{"open:1:ENODEV:input", {42, 5, 0, Kept::no_file}, false},
        FaultCase{"open:1:ENXIO:result", {42, 6, 0, Kept::earlier}},
        FaultCase{"open:1:EINVAL:input", {43, 5, 0, Kept::earlier}},
        FaultCase{"open:1:ENAMETOOLONG:result", {43, 6, 0, Kept::earlier}},
        FaultCase{"open:1:ENFILE:result", {30, 6, 0, Kept::earlier}},
        // A write-protected medium: connected read only, refused at line one.
        FaultCase{"open:1:EROFS:result", {47, 6, 0, Kept::earlier}},
        // What the system may do to any call without refusing it.
        FaultCase{"read:1:EINTR", {0}}, FaultCase{"read:1:short", {0}},
        FaultCase{"write:1:EINTR", {0}}, FaultCase{"write:5:short", {0}},
        FaultCase{"close:1:EINTR:result", {0}}));

// The calls of a complete run of `input`, so that each can be failed in
// turn.
struct CallCounts {
  int reads = 0, writes = 0, cuts = 0;
  std::vector<int> close_units;  // the file of each close, in order
};

CallCounts calls_of_complete_run(const std::string& input) {
  ScratchDir dir;
  dir.write("input.txt", input);
  dir.write("result.txt", earlier_report);  // as the faulted runs find it
  const FaultRun run = run_with_faults(dir, {});
  EXPECT_EQ(run.outcome.exit_status, 0) << run.outcome.standard_error;
  CallCounts counts{
      run.count("read input"), run.count("write result"), run.count("ftruncate result"), {}};
  for (const std::string& line : run.log)
    if (line.rfind("close ", 0) == 0)
      counts.close_units.push_back(line.rfind("close input", 0) == 0 ? 5 : 6);
  return counts;
}

struct Injected {
  std::string fault;
  Ending ending;
};

// Fails the n-th call of every kind in turn and checks what survives: one
// ending with its diagnostic, the input unchanged, the report a run of whole
// lines written before the failure.
TEST(EveryCallFailed, EachFailureEndsOnceAndKeepsTheLinesBeforeIt) {
  const CallCounts counts = calls_of_complete_run(standard_case);
  ASSERT_GT(counts.reads, 0);
  ASSERT_EQ(static_cast<std::size_t>(counts.writes), standard_report.size());  // one a line
  ASSERT_EQ(counts.cuts, 1);
  ASSERT_EQ(counts.close_units.size(), 2u);

  const std::pair<const char*, int> write_errors[] = {
      {"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EFBIG", EFBIG}};
  std::vector<Injected> injected;
  for (int n = 1; n <= counts.reads; ++n) {
    const std::string call = "read:" + std::to_string(n);
    injected.push_back({call + ":EIO", {39, 5, EIO, Kept::earlier}});
    injected.push_back({call + ":EINTR", {0}});
    injected.push_back({call + ":short", {0}});
  }
  for (int n = 1; n <= counts.writes; ++n) {
    const std::string call = "write:" + std::to_string(n);
    const std::size_t before = static_cast<std::size_t>(n - 1);
    const Kept kept = n == 1 ? Kept::earlier_first_line : Kept::lines;
    for (const auto& [name, error] : write_errors)
      injected.push_back({call + ":" + name, {38, 6, error, kept, before}});
    injected.push_back({call + ":EINTR", {0}});
    injected.push_back({call + ":short,write:" + std::to_string(n + 1) + ":ENOSPC",
                        {38, 6, ENOSPC, Kept::lines, before}});
  }
  injected.push_back({"ftruncate:1:EIO", {38, 6, EIO, Kept::earlier}});
  for (std::size_t n = 1; n <= counts.close_units.size(); ++n)
    injected.push_back({"close:" + std::to_string(n) + ":EBADF", {28, counts.close_units[n - 1]}});
  injected.push_back({"close:1:EIO:result", {38, 6}});

  for (const Injected& fault : injected) {
    SCOPED_TRACE(fault.fault);
    ScratchDir dir;
    dir.write("input.txt", standard_case);
    dir.write("result.txt", earlier_report);
    const FaultRun run = run_with_faults(dir, {"GRADECHECK_FAULT=" + fault.fault});
    expect_ending(run, dir, standard_case, fault.ending);
  }
}

// The reader must not care where the system splits the file: reads of a
// few bytes each, splitting CR LF pairs, quotes and numbers, give the same
// run as one read of everything.
TEST(ReadsOfAnyLength, GiveTheSameRunAsOneRead) {
  const std::vector<std::string> inputs = {
      standard_case,
      "'TW\r\nO'\r\n80\t4\t600\r\n",
      "\r\n  MULTI  \r\n80\r\n4\r\n\r\n600",
      "TWO\n2*80 6+2\n",
      "FREEWAY\n120,0,1000\r\r\n",
      "TWO\n\x1a\n80 4 600\n",
      "'TWO",
      "TWO\n80 4 " + std::string(9000, '6') + "\n",
  };
  for (const std::string& input : inputs) {
    ScratchDir whole;
    whole.write("input.txt", input);
    const FaultRun reference = run_with_faults(whole, {});
    const std::string reference_report = whole.read("result.txt");
    const std::vector<std::string> reference_errors = crlf_lines(reference.outcome.standard_error);
    for (int bytes : {1, 2, 3, 7}) {
      SCOPED_TRACE(input.substr(0, 40) + " in reads of " + std::to_string(bytes));
      ScratchDir dir;
      dir.write("input.txt", input);
      const FaultRun run =
          run_with_faults(dir, {"GRADECHECK_FAULT_READ_BYTES=" + std::to_string(bytes)});
      if (bytes == 1) {
        EXPECT_GT(run.count("read input"), reference.count("read input"));
      }
      EXPECT_EQ(run.outcome.exit_status, reference.outcome.exit_status);
      EXPECT_EQ(dir.read("result.txt"), reference_report);
      const std::vector<std::string> errors = crlf_lines(run.outcome.standard_error);
      // Diagnostics name the folder of their own run.
      ASSERT_EQ(errors.empty(), reference_errors.empty());
      if (!errors.empty()) {
        EXPECT_EQ(errors[0].substr(0, errors[0].find(", file ")),
                  reference_errors[0].substr(0, reference_errors[0].find(", file ")));
      }
    }
  }
}

// A case behind a line longer than the reader's first buffer takes several
// reads; each of them is failed in turn.
TEST(EveryCallFailed, EachReadOfALongInputEndsOnceOrIsRetried) {
  const std::string long_case = "TWO\n" + std::string(150000, ' ') + "80 4 600\n";
  const int reads = calls_of_complete_run(long_case).reads;
  ASSERT_GT(reads, 2);
  for (int n = 1; n <= reads; ++n) {
    for (const char* what : {"EIO", "EINTR", "short"}) {
      const std::string fault = "read:" + std::to_string(n) + ":" + what;
      SCOPED_TRACE(fault);
      ScratchDir dir;
      dir.write("input.txt", long_case);
      dir.write("result.txt", earlier_report);
      const FaultRun run = run_with_faults(dir, {"GRADECHECK_FAULT=" + fault});
      expect_ending(run, dir, long_case,
                    std::string(what) == "EIO" ? Ending{39, 5, EIO, Kept::earlier} : Ending{0});
    }
  }
}

}  // namespace
