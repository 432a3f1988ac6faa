// Real runs whose open, read, write, ftruncate and close calls fail on
// demand: each failure ends the run once, with its diagnostic and status,
// and leaves the files as the report's contract says.
#include <gtest/gtest.h>

#include <cerrno>

#include "fault_run.h"
#include "report_shape.h"

namespace {

const std::string earlier_report = "an earlier report\r\n";  // shorter than any line

// What result.txt holds after the run.
enum class Kept { earlier, no_file, lines };

struct FaultCase {
  const char* fault;  // GRADECHECK_FAULT
  int status;
  int unit;              // of the diagnostic; 0 for a normal end
  int system_error;      // errno whose text is above the diagnostic, or 0
  Kept kept;
  std::size_t lines = 0;  // report lines kept, for Kept::lines
  bool earlier = true;    // an earlier result.txt exists
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.fault; }

class SingleFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SingleFault, EndsOnceWithItsDiagnosticAndKeepsTheFiles) {
  const FaultCase& c = GetParam();
  ScratchDir dir;
  dir.write("input.txt", standard_case);
  if (c.earlier) dir.write("result.txt", earlier_report);

  const FaultRun run = run_with_faults(dir, {std::string("GRADECHECK_FAULT=") + c.fault});

  EXPECT_TRUE(run.logged("fired ")) << "the fault was never reached";
  EXPECT_EQ(run.outcome.signal, 0);
  EXPECT_EQ(run.outcome.exit_status, c.status);
  EXPECT_EQ(run.outcome.standard_output, "");
  const EndingSeen ending = ending_of(run.outcome.standard_error);
  if (c.unit == 0) {
    EXPECT_EQ(run.outcome.standard_error, "");
  } else {
    EXPECT_EQ(ending.endings, 1) << run.outcome.standard_error;
    EXPECT_EQ(ending.diagnostic,
              severe_line(c.status, c.unit, dir.file(c.unit == 5 ? "input.txt" : "result.txt")));
    std::vector<std::string> expected_above;
    if (c.system_error != 0) expected_above.push_back(system_error_line(c.system_error));
    EXPECT_EQ(ending.lines_above, expected_above);
  }

  EXPECT_EQ(dir.read("input.txt"), standard_case);
  switch (c.kept) {
    case Kept::earlier:
      EXPECT_EQ(dir.read("result.txt"), earlier_report);
      break;
    case Kept::no_file:
      EXPECT_FALSE(dir.exists("result.txt"));
      break;
    case Kept::lines: {
      std::vector<std::string> lines;
      ASSERT_TRUE(split_whole_lines(dir.read("result.txt"), lines)) << dir.read("result.txt");
      EXPECT_EQ(lines, std::vector<std::string>(standard_report.begin(),
                                                standard_report.begin() + static_cast<long>(c.lines)));
      break;
    }
  }
  EXPECT_FALSE(run.logged("reclose")) << "a file was closed twice";
  EXPECT_FALSE(run.logged("open other")) << "another file was written";
  EXPECT_LE(run.count("close input"), 1);
  EXPECT_LE(run.count("close result"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SingleFault,
    ::testing::Values(
        // A refused read: the earlier report stays, since nothing was written.
        FaultCase{"read:1:EIO", 39, 5, EIO, Kept::earlier},
        // A refused write or cut: the lines before it stay.
        FaultCase{"write:1:ENOSPC", 38, 6, ENOSPC, Kept::earlier},
        FaultCase{"write:2:ENOSPC", 38, 6, ENOSPC, Kept::lines, 1},
        FaultCase{"write:4:EIO", 38, 6, EIO, Kept::lines, 3},
        FaultCase{"write:7:EDQUOT", 38, 6, EDQUOT, Kept::lines, 6},
        FaultCase{"ftruncate:1:EIO", 38, 6, EIO, Kept::lines, 1, false},
        // A full disk takes part of a line, then refuses the rest: the part
        // is taken back.
        FaultCase{"write:3:short,write:4:ENOSPC", 38, 6, ENOSPC, Kept::lines, 2},
        // A refused close: one diagnostic without a system error line.
        FaultCase{"close:1:EBADF:input", 28, 5, 0, Kept::lines, 7},
        FaultCase{"close:1:EBADF:result", 28, 6, 0, Kept::lines, 7},
        FaultCase{"close:1:ENOSPC:result", 38, 6, 0, Kept::lines, 7},
        FaultCase{"close:1:EIO:result", 38, 6, 0, Kept::lines, 7},
        // The input file is never written: its close can only be a close error.
        FaultCase{"close:1:EIO:input", 28, 5, 0, Kept::lines, 7},
        // Refused opens the system will not produce on demand.
        FaultCase{"open:1:EBUSY:input", 30, 5, EBUSY, Kept::no_file, 0, false},
        FaultCase{"open:1:ETXTBSY:result", 30, 6, ETXTBSY, Kept::earlier},
        FaultCase{"open:1:EAGAIN:result", 30, 6, EAGAIN, Kept::earlier},
        FaultCase{"open:1:ENODEV:input", 42, 5, 0, Kept::no_file, 0, false},
        FaultCase{"open:1:ENXIO:result", 42, 6, 0, Kept::earlier},
        FaultCase{"open:1:EINVAL:input", 43, 5, 0, Kept::earlier},
        FaultCase{"open:1:ENAMETOOLONG:result", 43, 6, 0, Kept::earlier},
        FaultCase{"open:1:ENFILE:result", 30, 6, 0, Kept::earlier},
        // A write-protected medium: connected read only, refused at line one.
        FaultCase{"open:1:EROFS:result", 47, 6, 0, Kept::earlier},
        // What the system may do to any call without refusing it.
        FaultCase{"read:1:EINTR", 0, 0, 0, Kept::lines, 7},
        FaultCase{"read:1:short", 0, 0, 0, Kept::lines, 7},
        FaultCase{"write:1:EINTR", 0, 0, 0, Kept::lines, 7},
        FaultCase{"write:5:short", 0, 0, 0, Kept::lines, 7},
        FaultCase{"close:1:EINTR:result", 0, 0, 0, Kept::lines, 7}));

// Counts the calls of a complete run, so that each can be failed in turn.
struct CallCounts {
  int reads = 0, writes = 0, cuts = 0, closes = 0;
};

CallCounts calls_of_complete_run() {
  ScratchDir dir;
  dir.write("input.txt", standard_case);
  const FaultRun run = run_with_faults(dir, {});
  EXPECT_EQ(run.outcome.exit_status, 0) << run.outcome.standard_error;
  return {run.count("read input"), run.count("write result"), run.count("ftruncate result"),
          run.count("close ")};
}

struct Injected {
  std::string fault;
  int status;
  bool system_error_line;
  std::size_t lines_kept;  // of the complete report; SIZE_MAX: the earlier report stays
};

constexpr std::size_t earlier_stays = static_cast<std::size_t>(-1);

// Fails the n-th call of every kind in turn and checks what survives: one
// ending with its diagnostic, the input unchanged, the report a run of whole
// lines written before the failure.
TEST(EveryCallFailed, EachFailureEndsOnceAndKeepsTheLinesBeforeIt) {
  const CallCounts counts = calls_of_complete_run();
  ASSERT_GT(counts.reads, 0);
  ASSERT_EQ(counts.writes, 7);
  ASSERT_EQ(counts.cuts, 1);
  ASSERT_EQ(counts.closes, 2);

  std::vector<Injected> injected;
  for (int n = 1; n <= counts.reads; ++n) {
    injected.push_back({"read:" + std::to_string(n) + ":EIO", 39, true, earlier_stays});
    injected.push_back({"read:" + std::to_string(n) + ":EINTR", 0, false, 7});
    injected.push_back({"read:" + std::to_string(n) + ":short", 0, false, 7});
  }
  for (int n = 1; n <= counts.writes; ++n) {
    const std::size_t before = n == 1 ? earlier_stays : static_cast<std::size_t>(n - 1);
    for (const char* error : {"ENOSPC", "EIO", "EFBIG"})
      injected.push_back({"write:" + std::to_string(n) + ":" + error, 38, true, before});
    injected.push_back({"write:" + std::to_string(n) + ":EINTR", 0, false, 7});
    injected.push_back({"write:" + std::to_string(n) + ":short,write:" + std::to_string(n + 1) +
                            ":ENOSPC",
                        38, true, static_cast<std::size_t>(n - 1)});
  }
  injected.push_back({"ftruncate:1:EIO", 38, true, 1});
  for (int n = 1; n <= counts.closes; ++n)
    injected.push_back({"close:" + std::to_string(n) + ":EBADF", 28, false, 7});
  injected.push_back({"close:1:EIO:result", 38, false, 7});

  for (const Injected& fault : injected) {
    SCOPED_TRACE(fault.fault);
    ScratchDir dir;
    dir.write("input.txt", standard_case);
    dir.write("result.txt", earlier_report);
    const FaultRun run = run_with_faults(dir, {"GRADECHECK_FAULT=" + fault.fault});

    ASSERT_TRUE(run.logged("fired "));
    EXPECT_EQ(run.outcome.signal, 0);
    EXPECT_EQ(run.outcome.exit_status, fault.status);
    const EndingSeen ending = ending_of(run.outcome.standard_error);
    if (fault.status == 0) {
      EXPECT_EQ(run.outcome.standard_error, "");
    } else {
      EXPECT_EQ(ending.endings, 1) << run.outcome.standard_error;
      EXPECT_EQ(ending.diagnostic.rfind("gradecheck: severe (" + std::to_string(fault.status) +
                                            "): ", 0), 0u) << ending.diagnostic;
      EXPECT_EQ(ending.lines_above.size(), fault.system_error_line ? 1u : 0u);
    }
    EXPECT_EQ(dir.read("input.txt"), standard_case);
    if (fault.lines_kept == earlier_stays) {
      EXPECT_EQ(dir.read("result.txt"), earlier_report);
    } else {
      std::vector<std::string> lines;
      ASSERT_TRUE(split_whole_lines(dir.read("result.txt"), lines)) << dir.read("result.txt");
      EXPECT_EQ(lines, std::vector<std::string>(standard_report.begin(),
                                                standard_report.begin() +
                                                    static_cast<long>(fault.lines_kept)));
    }
    EXPECT_EQ(run.count("close input"), 1);
    EXPECT_EQ(run.count("close result"), 1);
    EXPECT_FALSE(run.logged("reclose"));
    EXPECT_FALSE(run.logged("open other"));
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
    const std::vector<std::string> reference_errors =
        crlf_lines(reference.outcome.standard_error);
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
  int reads = 0;
  {
    ScratchDir dir;
    dir.write("input.txt", long_case);
    const FaultRun run = run_with_faults(dir, {});
    ASSERT_EQ(run.outcome.exit_status, 0) << run.outcome.standard_error;
    reads = run.count("read input");
  }
  ASSERT_GT(reads, 2);
  for (int n = 1; n <= reads; ++n) {
    for (const char* what : {"EIO", "EINTR", "short"}) {
      const std::string fault = "read:" + std::to_string(n) + ":" + what;
      SCOPED_TRACE(fault);
      ScratchDir dir;
      dir.write("input.txt", long_case);
      dir.write("result.txt", earlier_report);
      const FaultRun run = run_with_faults(dir, {"GRADECHECK_FAULT=" + fault});
      ASSERT_TRUE(run.logged("fired "));
      EXPECT_EQ(dir.read("input.txt"), long_case);
      if (std::string(what) == "EIO") {
        EXPECT_EQ(run.outcome.exit_status, 39);
        const EndingSeen ending = ending_of(run.outcome.standard_error);
        EXPECT_EQ(ending.endings, 1);
        EXPECT_EQ(ending.lines_above, std::vector<std::string>{system_error_line(EIO)});
        EXPECT_EQ(ending.diagnostic, severe_line(39, 5, dir.file("input.txt")));
        EXPECT_EQ(dir.read("result.txt"), earlier_report);
      } else {
        EXPECT_EQ(run.outcome.exit_status, 0) << run.outcome.standard_error;
        std::vector<std::string> lines;
        ASSERT_TRUE(split_whole_lines(dir.read("result.txt"), lines));
        EXPECT_EQ(lines, standard_report);
      }
    }
  }
}

}  // namespace
