// Console events as real signals, sent to a run that is blocked: its input
// file is a named pipe with nothing to read, so the run waits for its first
// read with both files connected.
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "expected_endings.h"
#include "gradecheck_run.h"

namespace {

// The system call the run's main thread is blocked in, or -1 while it runs
// (or when it has ended).
long blocking_system_call(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  if (!(file >> number)) return -1;  // "running", or gone
  return number;
}

// Whether the run has ended: it is a zombie, or gone.
bool has_ended(const RunningGradecheck& run) {
  std::ifstream state("/proc/" + std::to_string(run.pid()) + "/stat");
  std::string line;
  std::getline(state, line);
  const std::size_t after_name = line.rfind(')');
  return after_name == std::string::npos || line.compare(after_name, 3, ") Z") == 0;
}

// Polls until the main thread waits in `system_call`, and the run has come
// as far as `needed_file` when one is given. False when the run ends first
// or takes longer than any run should.
bool wait_until_blocked_in(const RunningGradecheck& run, long system_call,
                           const std::string& needed_file = {}) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    struct stat status {};
    const bool file_ready = needed_file.empty() || stat(needed_file.c_str(), &status) == 0;
    if (file_ready && blocking_system_call(run.pid()) == system_call) return true;
    if (has_ended(run)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Polls until the run has ended (is waiting to be collected), for at most
// `limit`.
bool ends_within(const RunningGradecheck& run, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (has_ended(run)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// A folder whose input.txt is a named pipe that nobody writes.
struct BlockedRunFolder {
  ScratchDir dir;
  BlockedRunFolder() {
    if (mkfifo(dir.file("input.txt").c_str(), 0666) != 0) throw std::runtime_error("mkfifo");
  }
};

// Waits until a run on the empty pipe waits for its input to become
// readable, with both files connected.
bool blocked_in_read(const BlockedRunFolder& folder, const RunningGradecheck& run) {
  return wait_until_blocked_in(run, SYS_ppoll, folder.dir.file("result.txt"));
}

constexpr const char* not_blocked = "the run ended, or never blocked, before reading its input";

// The run ended by the console-event ending of `event_name`, by itself.
void expect_event_ending(const RunOutcome& outcome, int exit_status,
                         const std::string& event_name) {
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exit_status, exit_status);
  EXPECT_EQ(outcome.standard_error, event_line(event_name) + "\r\n");  // no traceback
}

struct EventCase {
  int signal_number;
  const char* event_name;
  int exit_status;
};

TEST(ConsoleEvents, EachEventEndsTheRunWithItsLineAndStatus) {
  const EventCase cases[] = {
      {SIGINT, "control-C", 130},
      {SIGQUIT, "control-BREAK", 1},
      {SIGHUP, "window-CLOSE", 2},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.event_name);
    BlockedRunFolder folder;
    RunningGradecheck run(folder.dir.path());
    ASSERT_TRUE(blocked_in_read(folder, run)) << not_blocked;
    run.send(c.signal_number);
    const RunOutcome outcome = run.wait();
    expect_event_ending(outcome, c.exit_status, c.event_name);
    EXPECT_EQ(outcome.standard_output, "");
    EXPECT_TRUE(folder.dir.exists("result.txt"));
    EXPECT_EQ(folder.dir.read("result.txt"), "");
  }
}

TEST(ConsoleEvents, SecondEventDuringTheClosingEndsTheRunOnce) {
  BlockedRunFolder folder;
  RunningGradecheck run(folder.dir.path());
  ASSERT_TRUE(blocked_in_read(folder, run)) << not_blocked;
  run.send(SIGINT);
  run.send(SIGHUP);
  const RunOutcome outcome = run.wait();
  if (outcome.exit_status == 2) {
    expect_event_ending(outcome, 2, "window-CLOSE");
  } else {
    expect_event_ending(outcome, 130, "control-C");
  }
}

TEST(ConsoleEvents, EventTheCallerIgnoresStaysIgnored) {
  BlockedRunFolder folder;
  RunOptions options;
  options.ignored_signals = {SIGHUP};  // as nohup starts a program
  RunningGradecheck run(folder.dir.path(), options);
  ASSERT_TRUE(blocked_in_read(folder, run)) << not_blocked;
  run.send(SIGHUP);
  // Taken back, the event would end the run at once, with status 2.
  ASSERT_FALSE(ends_within(run, std::chrono::milliseconds(100)))
      << "the ignored event ended the run";
  run.send(SIGINT);
  expect_event_ending(run.wait(), 130, "control-C");
}

TEST(ConsoleEvents, EventTheCallerBlockedIsStillTaken) {
  BlockedRunFolder folder;
  RunOptions options;
  options.blocked_signals = {SIGINT, SIGQUIT, SIGHUP};
  RunningGradecheck run(folder.dir.path(), options);
  ASSERT_TRUE(blocked_in_read(folder, run)) << not_blocked;
  run.send(SIGQUIT);
  ASSERT_TRUE(ends_within(run, std::chrono::seconds(5))) << "the event was never taken";
  expect_event_ending(run.wait(), 1, "control-BREAK");
}

TEST(ConsoleEvents, EventWhileAReadOnlyPipeWaitsForAWriterEndsTheRun) {
  // A pipe is opened for reading only, without waiting for a writer in the
  // open: the run waits for one before its first read.
  BlockedRunFolder folder;
  ASSERT_EQ(chmod(folder.dir.file("input.txt").c_str(), 0444), 0);
  RunOptions options;
  options.as_unprivileged_user = true;
  RunningGradecheck run(folder.dir.path(), options);
  ASSERT_TRUE(blocked_in_read(folder, run)) << not_blocked;
  run.send(SIGINT);
  expect_event_ending(run.wait(), 130, "control-C");
  EXPECT_EQ(folder.dir.read("result.txt"), "");
}

}  // namespace
