// Runs started the way scripts, schedulers and careless shells start
// programs: standard streams closed or on pipes nobody drains or reads, a
// file-size limit, pipes as the files, a lock held by someone else, a
// console event already pending. Each keeps the files whole and tells its
// outcome by the exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cstring>
#include <thread>

#include "started_run.h"

namespace {

const std::string typical_case = "TWO\r\n80 4 600\r\n";

// The report of the typical case, from a run started the ordinary way.
const std::vector<std::string>& typical_report() {
  static const std::vector<std::string> lines = [] {
    ScratchDir dir;
    dir.write("input.txt", typical_case);
    const RunOutcome outcome = run_gradecheck(dir.path());
    if (outcome.exit_status != 0) throw std::runtime_error("the typical case failed");
    return crlf_lines(dir.read("result.txt"));
  }();
  return lines;
}

std::string whole_lines(const std::vector<std::string>& lines, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + "\r\n";
  return text;
}

// A hundred lines, each longer than any report line, so a report written
// over it shows every byte it failed to cut off.
std::string earlier_report() {
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += "an earlier report, line " + std::to_string(i) + " of a hundred, long\r\n";
  return text;
}

std::string severe_line(int number, const std::string& message, int unit, const std::string& path) {
  return "gradecheck: severe (" + std::to_string(number) + "): " + message + ", unit " +
         std::to_string(unit) + ", file " + path;
}

std::string event_line(const std::string& event_name) {
  return "gradecheck: error (200): program aborting due to " + event_name + " event";
}

// ---- Closed standard streams -----------------------------------------------

struct ClosedStreamsCase {
  const char* name;
  std::vector<int> closed;
  std::string input;  // "" for no input.txt at all
  int status;
};

TEST(ClosedStandardStreams, NeverLetAFileTakeTheirPlace) {
  std::string large_input(70000, ' ');
  large_input += "\r\nTWO\r\n80 4 6x\r\n";
  const ClosedStreamsCase cases[] = {
      {"2>&-, a syntax error", {2}, "TWO\r\n80 4 6x\r\n", 59},
      {"2>&-, a syntax error beyond the first 64 KiB", {2}, large_input, 59},
      {"2>&-, no input.txt", {2}, "", 24},
      {"0<&- 2>&-, a syntax error", {0, 2}, "TWO\r\n80 4 6x\r\n", 59},
      {"1>&- 2>&-, a syntax error", {1, 2}, "TWO\r\n80 4 6x\r\n", 59},
      {"0<&- 1>&- 2>&-, the typical case", {0, 1, 2}, typical_case, 0},
      {"0<&- 1>&-, the typical case", {0, 1}, typical_case, 0},
  };
  for (const ClosedStreamsCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (!c.input.empty()) dir.write("input.txt", c.input);
    dir.write("result.txt", earlier_report());
    StartOptions options;
    options.closed_streams = c.closed;
    // Twice: a file that took a stream's place would grow with each run.
    for (int run = 0; run < 2; ++run) {
      StartedRun started(dir.path(), options);
      const RunOutcome outcome = started.wait();
      EXPECT_EQ(outcome.signal, 0);
      EXPECT_EQ(outcome.exit_status, c.status);
    }
    EXPECT_EQ(dir.read("input.txt"), c.input);
    EXPECT_EQ(dir.read("result.txt"),
              c.status == 0 ? whole_lines(typical_report(), 7) : earlier_report());
  }
}

// ---- A file-size limit -----------------------------------------------------

TEST(FileSizeLimit, EndsWithTheWriteErrorAndWholeLines) {
  struct Case {
    long limit;
    bool earlier;
    std::size_t lines;  // of the report that fit under the limit
  };
  const Case cases[] = {{10, true, 0}, {30, true, 1}, {30, false, 1}, {100, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit) + (c.earlier ? ", earlier report" : ""));
    ScratchDir dir;
    dir.write("input.txt", typical_case);
    if (c.earlier) dir.write("result.txt", earlier_report());
    // The limit holds for every file the run writes: its diagnostics go to
    // a pipe.
    ErrorPipe pipe;
    StartOptions options;
    options.file_size_limit = c.limit;
    options.standard_error = pipe.write_end();
    StartedRun started(dir.path(), options);
    pipe.close_writer_here();
    const std::string written = pipe.drain();
    const RunOutcome outcome = started.wait();
    EXPECT_EQ(outcome.signal, 0) << "ended by a signal";
    EXPECT_EQ(outcome.exit_status, 38);
    const std::vector<std::string> lines = crlf_lines(written);
    ASSERT_GE(lines.size(), 2u) << written;
    EXPECT_EQ(lines[0], std::string("gradecheck: ") + std::strerror(EFBIG));
    EXPECT_EQ(lines[1], severe_line(38, "error during write", 6, dir.file("result.txt")));
    EXPECT_EQ(dir.read("result.txt"), whole_lines(typical_report(), c.lines));
  }
}

// ---- Pipes as the files ----------------------------------------------------

// Writes `bytes` into the FIFO at `path` once a reader has opened it, then
// closes it: the reader then meets the end of its input.
void write_fifo_when_read(const std::string& path, const std::string& bytes) {
  int fd = -1;
  for (int tries = 0; tries < 20000 && fd < 0; ++tries) {
    fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (fd < 0) return;
  fcntl(fd, F_SETFL, 0);
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    // The test sees the short report.
  }
  close(fd);
}

TEST(PipeAsInput, EndsWhereTheWriterStops) {
  struct Case {
    const char* name;
    std::string written;
    int status;
  };
  const Case cases[] = {
      {"the case with a line end", typical_case, 0},
      {"the case without a final line end", "TWO\r\n80 4 600", 0},
      {"a case that stops after two numbers", "TWO\r\n80 4", 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    ASSERT_EQ(mkfifo(dir.file("input.txt").c_str(), 0644), 0);
    StartedRun started(dir.path(), {});
    std::thread writer(write_fifo_when_read, dir.file("input.txt"), c.written);
    const bool ended = started.ends_within(std::chrono::seconds(10));
    if (!ended) started.send(SIGKILL);
    writer.join();
    ASSERT_TRUE(ended) << "the run never met the end of its input";
    const RunOutcome outcome = started.wait();
    EXPECT_EQ(outcome.exit_status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(outcome.standard_error, "");
      EXPECT_EQ(dir.read("result.txt"), whole_lines(typical_report(), 7));
    } else {
      EXPECT_EQ(crlf_lines(outcome.standard_error).at(0),
                severe_line(24, "end-of-file during read", 5, dir.file("input.txt")));
    }
  }
}

TEST(PipeAsResult, ReportsSuccessOnlyWhenAReaderGotTheReport) {
  enum class Reader { none, reads, leaves };
  struct Case {
    const char* name;
    Reader reader;
    int status;
  };
  const Case cases[] = {
      {"nobody reads the pipe", Reader::none, 42},
      {"a reader takes the report", Reader::reads, 0},
      {"the reader leaves before the first line", Reader::leaves, 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    ASSERT_EQ(mkfifo(dir.file("result.txt").c_str(), 0644), 0);
    int reader = -1;
    if (c.reader != Reader::none) {
      reader = open(dir.file("result.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0);
    }
    // The input is a pipe too, so the run waits with its result connected
    // until the test has done what the case asks.
    ASSERT_EQ(mkfifo(dir.file("input.txt").c_str(), 0644), 0);
    StartedRun started(dir.path(), {});
    if (c.reader != Reader::none) {
      ASSERT_TRUE(started.wait_until_blocked_in({SYS_ppoll})) << "the run never waited";
    }
    if (c.reader == Reader::leaves) close(reader);
    std::thread writer;
    if (c.reader != Reader::none)
      writer = std::thread(write_fifo_when_read, dir.file("input.txt"), typical_case);
    const bool ended = started.ends_within(std::chrono::seconds(10));
    if (!ended) started.send(SIGKILL);
    if (writer.joinable()) writer.join();
    ASSERT_TRUE(ended) << "the run never ended";
    const RunOutcome outcome = started.wait();
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exit_status, c.status);
    if (c.status != 0) {
      const std::vector<std::string> lines = crlf_lines(outcome.standard_error);
      const std::string diagnostic =
          c.status == 42 ? severe_line(42, "no such device", 6, dir.file("result.txt"))
                         : severe_line(38, "error during write", 6, dir.file("result.txt"));
      EXPECT_NE(std::find(lines.begin(), lines.end(), diagnostic), lines.end())
          << outcome.standard_error;
    }
    if (c.reader == Reader::reads) {
      std::string received(4096, '\0');
      const ssize_t got = read(reader, received.data(), received.size());
      received.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
      EXPECT_EQ(received, whole_lines(typical_report(), 7));
      close(reader);
    }
  }
}

// ---- A lock held by another program ----------------------------------------

TEST(LockedResult, IsRefusedBeforeAnythingIsWritten) {
  ScratchDir dir;
  dir.write("input.txt", typical_case);
  dir.write("result.txt", earlier_report());
  // The lock flock(1) takes, held by another process.
  const int held = open(dir.file("result.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const RunOutcome locked_out = run_gradecheck(dir.path());
  EXPECT_EQ(locked_out.exit_status, 30);
  const std::vector<std::string> lines = crlf_lines(locked_out.standard_error);
  ASSERT_GE(lines.size(), 2u) << locked_out.standard_error;
  EXPECT_EQ(lines[0], std::string("gradecheck: ") + std::strerror(EWOULDBLOCK));
  EXPECT_EQ(lines[1], severe_line(30, "open failure", 6, dir.file("result.txt")));
  EXPECT_EQ(dir.read("result.txt"), earlier_report());
  EXPECT_EQ(dir.read("input.txt"), typical_case);

  // Once the lock is let go, the run writes its report.
  close(held);
  const RunOutcome after = run_gradecheck(dir.path());
  EXPECT_EQ(after.exit_status, 0);
  EXPECT_EQ(dir.read("result.txt"), whole_lines(typical_report(), 7));
}

// ---- Standard error on a pipe ----------------------------------------------

struct FailingCase {
  const char* name;
  std::string input;
  int status;
};

const FailingCase failing_cases[] = {
    {"end of file", "TWO\r\n80 4\r\n", 24},
    {"syntax error", "TWO\r\n80 4 6x\r\n", 59},
    {"math failure", "MULTI\r\n80 -3000 600\r\n", 3},
};

TEST(ErrorPipeWithoutReader, KeepsTheFailuresOwnStatus) {
  for (const FailingCase& c : failing_cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("input.txt", c.input);
    ErrorPipe pipe;
    pipe.close_reader();  // as `gradecheck 2>&1 | head -c0` leaves it
    StartOptions options;
    options.standard_error = pipe.write_end();
    StartedRun started(dir.path(), options);
    const RunOutcome outcome = started.wait();
    EXPECT_EQ(outcome.signal, 0) << "ended by a signal";
    EXPECT_EQ(outcome.exit_status, c.status);
  }
}

TEST(FullErrorPipe, ConsoleEventCutsTheDiagnosticShort) {
  struct Event {
    int signal_number;
    const char* name;
  };
  for (const Event& event : {Event{SIGINT, "control-C"}, Event{SIGQUIT, "control-BREAK"},
                             Event{SIGHUP, "window-CLOSE"}}) {
    for (const FailingCase& c : failing_cases) {
      SCOPED_TRACE(std::string(event.name) + " during the diagnostic of " + c.name);
      ScratchDir dir;
      dir.write("input.txt", c.input);
      ErrorPipe pipe;
      pipe.fill();  // as a reader that has stopped reading leaves it
      StartOptions options;
      options.standard_error = pipe.write_end();
      StartedRun started(dir.path(), options);
      pipe.close_writer_here();
      ASSERT_TRUE(started.wait_until_blocked_in({SYS_ppoll, SYS_write}))
          << "the run never waited to write its diagnostic";
      started.send(event.signal_number);
      const bool ended = started.ends_within(std::chrono::seconds(5));
      const std::string written = ended ? pipe.drain() : "";
      ASSERT_TRUE(ended) << "the event did not end the run";
      const RunOutcome outcome = started.wait();
      EXPECT_EQ(outcome.signal, 0);
      EXPECT_EQ(outcome.exit_status, c.status) << "the ending under way keeps its status";
      EXPECT_EQ(written.find(event_line(event.name)), std::string::npos) << written;
      EXPECT_EQ(dir.read("input.txt"), c.input);
    }
  }
}

// The run ended with the end-of-file failure alone: its status, its line
// and the whole traceback in `written`, and no other ending's line.
void expect_whole_end_of_file_ending(const ScratchDir& dir, const RunOutcome& outcome,
                                     const std::string& written) {
  EXPECT_EQ(outcome.exit_status, 24);
  const std::vector<std::string> lines = crlf_lines(written);
  ASSERT_GE(lines.size(), 3u) << written;
  EXPECT_EQ(lines[0], severe_line(24, "end-of-file during read", 5, dir.file("input.txt")));
  EXPECT_EQ(lines[1].rfind("Image ", 0), 0u) << "no traceback";
  EXPECT_EQ(written.find("error (200)"), std::string::npos) << written;
  EXPECT_EQ(written.substr(written.size() - 2), "\r\n") << "the traceback was cut";
}

TEST(FullErrorPipe, DrainedLaterGetsTheWholeDiagnostic) {
  ScratchDir dir;
  dir.write("input.txt", "TWO\r\n80 4\r\n");
  ErrorPipe pipe;
  pipe.fill();
  StartOptions options;
  options.standard_error = pipe.write_end();
  StartedRun started(dir.path(), options);
  pipe.close_writer_here();
  ASSERT_TRUE(started.wait_until_blocked_in({SYS_ppoll, SYS_write}));
  const std::string written = pipe.drain();  // before the wait: the run needs the room
  expect_whole_end_of_file_ending(dir, started.wait(), written);
}

// ---- A second console event ------------------------------------------------

TEST(SecondConsoleEvent, LeavesTheFirstEventsEndingStanding) {
  // The first event is pending when the run starts, so it is taken as the
  // input file is about to be opened; its diagnostic then waits on a full
  // standard error while the second event arrives.
  struct Case {
    int first;
    int second;
    int status;  // the first event's
    const char* second_name;
  };
  const Case cases[] = {
      {SIGINT, SIGHUP, 130, "window-CLOSE"},
      {SIGHUP, SIGQUIT, 2, "control-BREAK"},
      {SIGQUIT, SIGINT, 1, "control-C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("then ") + c.second_name);
    ScratchDir dir;
    dir.write("input.txt", typical_case);
    ErrorPipe pipe;
    pipe.fill();
    StartOptions options;
    options.standard_error = pipe.write_end();
    options.pending_signals = {c.first};
    StartedRun started(dir.path(), options);
    pipe.close_writer_here();
    ASSERT_TRUE(started.wait_until_blocked_in({SYS_ppoll, SYS_write}))
        << "the first event's ending never waited to write";
    started.send(c.second);
    const bool ended = started.ends_within(std::chrono::seconds(5));
    const std::string written = ended ? pipe.drain() : "";
    ASSERT_TRUE(ended);
    const RunOutcome outcome = started.wait();
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exit_status, c.status);
    EXPECT_EQ(written.find(event_line(c.second_name)), std::string::npos) << written;
    EXPECT_FALSE(dir.exists("result.txt")) << "the run went on after its ending";
  }
}

TEST(ConsoleEventDuringASevereEnding, ChangesNeitherItsDiagnosticNorItsStatus) {
  // Sent the moment the diagnostic line comes through, the event lands
  // while the run works out its traceback: the stream still has room, so
  // the traceback follows all the same.
  for (int signal_number : {SIGINT, SIGQUIT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    ScratchDir dir;
    dir.write("input.txt", "TWO\r\n80 4\r\n");
    ErrorPipe pipe;
    StartOptions options;
    options.standard_error = pipe.write_end();
    StartedRun started(dir.path(), options);
    pipe.close_writer_here();
    std::string written = pipe.read_line();
    started.send(signal_number);
    written += pipe.drain();
    expect_whole_end_of_file_ending(dir, started.wait(), written);
  }
}

TEST(SecondConsoleEvent, FirstEventAloneWritesItsOneLine) {
  // The same start with standard error open: the pending event ends the run
  // with its one line.
  ScratchDir dir;
  dir.write("input.txt", typical_case);
  StartOptions options;
  options.pending_signals = {SIGINT};
  StartedRun started(dir.path(), options);
  const RunOutcome outcome = started.wait();
  EXPECT_EQ(outcome.exit_status, 130);
  EXPECT_EQ(outcome.standard_error, event_line("control-C") + "\r\n");
  EXPECT_FALSE(dir.exists("result.txt"));
}

}  // namespace
