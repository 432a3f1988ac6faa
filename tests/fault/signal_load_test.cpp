// Console events that arrive while the run is busy: inside a write, during
// the closing of another ending, and in bursts at random moments. The
// closing happens once, never in the middle of a line, and the status and
// diagnostic are those of the one ending that won.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "fault_run.h"
#include "report_shape.h"

namespace {

struct Event {
  const char* short_name;  // as the fault tracer names it
  int signal_number;
  const char* event_name;
  int status;
};

constexpr Event events[] = {
    {"INT", SIGINT, "control-C", 130},
    {"QUIT", SIGQUIT, "control-BREAK", 1},
    {"HUP", SIGHUP, "window-CLOSE", 2},
};

const Event* event_with_status(int status) {
  for (const Event& event : events)
    if (event.status == status) return &event;
  return nullptr;
}

// The report holds whole lines, the first `at_least` of the complete one or
// more (all of them when `at_least` is more than there are), and nothing
// else.
void expect_report_prefix(const ScratchDir& dir, std::size_t at_least) {
  at_least = std::min(at_least, standard_report.size());
  std::vector<std::string> lines;
  ASSERT_TRUE(split_whole_lines(dir.read("result.txt"), lines)) << dir.read("result.txt");
  ASSERT_GE(lines.size(), at_least);
  ASSERT_LE(lines.size(), standard_report.size());
  EXPECT_TRUE(std::equal(lines.begin(), lines.end(), standard_report.begin()));
}

constexpr std::size_t all_lines = static_cast<std::size_t>(-1);

TEST(SignalInsideWrite, EndsWithTheEventAfterTheLineInProgress) {
  // The first, a middle and the last line.
  const std::size_t last = standard_report.size();
  for (const Event& event : events) {
    for (std::size_t nth : {std::size_t{1}, last / 2 + 1, last}) {
      SCOPED_TRACE(std::string(event.event_name) + " in write " + std::to_string(nth));
      ScratchDir dir;
      dir.write("input.txt", standard_case);
      const FaultRun run = run_with_faults(
          dir, {"GRADECHECK_FAULT_SIGNAL=write:" + std::to_string(nth) + ":" + event.short_name});
      ASSERT_TRUE(run.logged("fired "));
      EXPECT_EQ(run.outcome.signal, 0);
      EXPECT_EQ(run.outcome.exit_status, event.status);
      EXPECT_EQ(run.outcome.standard_error, event_line(event.event_name) + "\r\n");
      EXPECT_EQ(run.outcome.standard_output, "");
      EXPECT_EQ(dir.read("input.txt"), standard_case);
      expect_report_prefix(dir, nth);
      expect_files_closed_once(run);
    }
  }
}

struct ClosingRace {
  const char* signals;  // GRADECHECK_FAULT_SIGNAL
  const char* fault;    // GRADECHECK_FAULT, or ""
  int status;
  std::string diagnostic;  // the only ending line; "" for a normal end
  std::size_t lines;       // report lines at least kept
};

TEST(SignalDuringClosing, NeitherClosesTwiceNorChangesTheEnding) {
  const ClosingRace races[] = {
      // A second event while the first one closes the files.
      {"write:3:INT,close:1:HUP", "", 130, event_line("control-C"), 3},
      {"write:2:HUP,close:2:QUIT", "", 2, event_line("window-CLOSE"), 2},
      // An event while the normal end closes them: the normal end stands.
      {"close:1:QUIT", "", 0, "", all_lines},
      {"close:2:INT", "", 0, "", all_lines},
      // An event while a severe failure closes them: the failure stands.
      {"close:1:INT", "write:4:ENOSPC", 38, "", 3},
  };
  for (const ClosingRace& race : races) {
    SCOPED_TRACE(race.signals);
    ScratchDir dir;
    dir.write("input.txt", standard_case);
    std::vector<std::string> settings = {std::string("GRADECHECK_FAULT_SIGNAL=") + race.signals};
    if (*race.fault != '\0') settings.push_back(std::string("GRADECHECK_FAULT=") + race.fault);
    const FaultRun run = run_with_faults(dir, settings);
    EXPECT_EQ(run.outcome.signal, 0);
    EXPECT_EQ(run.outcome.exit_status, race.status);
    const EndingSeen ending = ending_of(run.outcome.standard_error);
    if (race.status == 0) {
      EXPECT_EQ(run.outcome.standard_error, "");
    } else if (race.status == 38) {
      EXPECT_EQ(ending.endings, 1) << run.outcome.standard_error;
      EXPECT_EQ(ending.diagnostic, severe_line(38, 6, dir.file("result.txt")));
    } else {
      EXPECT_EQ(run.outcome.standard_error, race.diagnostic + "\r\n");
    }
    expect_report_prefix(dir, race.status == 0 ? all_lines : race.lines);
    expect_files_closed_once(run);
  }
}

bool wait_for_log_line(const std::string& log_path, const std::string& start) {
  for (int tries = 0; tries < 5000; ++tries) {
    std::ifstream in(log_path);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(start, 0) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Bursts of one to three events of any kind, sent at a random moment while
// the report is written slowly, or while the run waits on a FIFO.
TEST(SignalBursts, OneEndingWhateverArrivesWhenever) {
  std::mt19937 random(20261222);
  int ended_mid_report = 0, ended_normally = 0;
  for (int round = 0; round < 40; ++round) {
    const bool waits_on_fifo = round % 4 == 3;
    SCOPED_TRACE("round " + std::to_string(round) + (waits_on_fifo ? " (FIFO input)" : ""));
    ScratchDir dir;
    const std::string earlier = "an earlier report\r\n";
    dir.write("result.txt", earlier);
    if (waits_on_fifo) {
      ASSERT_EQ(mkfifo(dir.file("input.txt").c_str(), 0644), 0);
    } else {
      dir.write("input.txt", standard_case);
    }
    const std::string log_path = dir.file("fault.log");
    RunningGradecheck running(dir.path(), fault_options({"GRADECHECK_FAULT_DELAY_MS=3"}, log_path));
    // The events are taken once the input file is being connected.
    ASSERT_TRUE(wait_for_log_line(log_path, "open input"));
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
    const int burst = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < burst; ++i) {
      running.send(events[random() % 3].signal_number);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
    }
    const RunOutcome outcome = running.wait();
    FaultRun run{outcome, read_fault_log(log_path)};

    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.standard_output, "");
    const std::size_t lines = crlf_lines(dir.read("result.txt")).size();
    if (outcome.exit_status == 0)
      ++ended_normally;
    else if (lines > 0 && lines < standard_report.size())
      ++ended_mid_report;
    if (outcome.exit_status == 0) {
      EXPECT_FALSE(waits_on_fifo);
      EXPECT_EQ(outcome.standard_error, "");
      expect_report_prefix(dir, all_lines);
    } else {
      const Event* event = event_with_status(outcome.exit_status);
      ASSERT_NE(event, nullptr) << outcome.exit_status << " " << outcome.standard_error;
      EXPECT_EQ(outcome.standard_error, event_line(event->event_name) + "\r\n");
      if (waits_on_fifo || !run.logged("write result")) {
        EXPECT_EQ(dir.read("result.txt"), earlier);
      } else {
        expect_report_prefix(dir, 0);
      }
    }
    if (!waits_on_fifo) {
      EXPECT_EQ(dir.read("input.txt"), standard_case);
    }
    expect_files_closed_once(run);
  }
  std::cout << ended_mid_report << " rounds ended by an event in the middle of the report, "
            << ended_normally << " ended normally\n";
}

}  // namespace
