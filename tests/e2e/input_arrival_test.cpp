// Whole runs over the same inputs arriving two ways: as a regular file, read
// a buffer at a time, and through a named pipe fed a few bytes at a time, so
// that the reads end wherever the pieces do. However the bytes arrive, a run
// gives the same report, the same diagnostic and the same status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "gradecheck_run.h"

namespace {

// The reader's buffer: a value that starts this far short of its end is
// split by the first refill.
constexpr std::size_t buffer_bytes = 64 * 1024;
// A text value has at most this many characters.
constexpr std::size_t longest_text = 2049;

// Blanks that leave `before_end` bytes of the first buffer to the value.
std::string lead_to(std::size_t before_end) { return std::string(buffer_bytes - before_end, ' '); }
std::string digits(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('1' + i % 9);
  return text;
}
const std::string numbers = "\n80 4 600\n";

std::string first_line(const std::string& text) { return text.substr(0, text.find("\r\n")); }

struct ArrivalCase {
  const char* name;
  std::string input;
  int exit_status;
};

// input.txt as a named pipe that a thread fills `piece` bytes at a time.
class PipedInput {
 public:
  PipedInput(const ScratchDir& dir, const std::string& bytes, std::size_t piece) {
    const std::string path = dir.file("input.txt");
    if (mkfifo(path.c_str(), 0644) != 0) std::abort();
    writer_ = std::thread([=] {
      const int fd = open(path.c_str(), O_WRONLY);
      if (fd < 0) return;
      for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::size_t size = std::min(piece, bytes.size() - at);
        // The run may end before it has read all: its end refuses the rest.
        if (write(fd, bytes.data() + at, size) != static_cast<ssize_t>(size)) break;
      }
      close(fd);
    });
  }
  ~PipedInput() { writer_.join(); }
  PipedInput(const PipedInput&) = delete;
  PipedInput& operator=(const PipedInput&) = delete;

 private:
  std::thread writer_;
};

TEST(InputArrival, SameOutcomeFromAFileAndFromAPipeFedInPieces) {
  signal(SIGPIPE, SIG_IGN);  // the writer of a pipe whose run has ended
  const ArrivalCase cases[] = {
      {"digit type at the limit", digits(longest_text) + numbers, 0},
      {"digit type over the limit", digits(longest_text + 1) + numbers, 59},
      {"digit type at the limit across a refill", lead_to(1000) + digits(longest_text) + numbers,
       0},
      {"digit type one over the limit across a refill",
       lead_to(1000) + digits(longest_text + 1) + numbers, 59},
      {"digit type ten over the limit across a refill",
       lead_to(1000) + digits(longest_text + 10) + numbers, 59},
      {"digit type split a few digits into it", lead_to(3) + digits(longest_text + 1) + numbers,
       59},
      {"digits then letters to the limit", digits(1000) + std::string(1049, 'x') + numbers, 0},
      {"digits then letters over the limit", digits(1000) + std::string(1050, 'x') + numbers, 59},
      {"digits across a refill then letters over the limit",
       lead_to(500) + digits(1000) + std::string(1050, 'x') + numbers, 59},
      {"quoted type over the limit across a refill",
       lead_to(7) + "'" + std::string(longest_text + 1, 'Q') + "'" + numbers, 59},
      {"typical case split by a refill", lead_to(2) + "TWO" + numbers, 0},
      {"repeat count split by a refill", "TWO\n" + lead_to(6) + "3*80\n", 0},
      {"number split by a refill", "TWO\n" + lead_to(2) + "80 4 600\n", 0},
  };
  for (const ArrivalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("input.txt", c.input);
    const RunOutcome from_file = run_gradecheck(dir.path());
    const std::string file_report = dir.read("result.txt");
    EXPECT_EQ(from_file.exit_status, c.exit_status) << from_file.standard_error;
    for (std::size_t piece : {1u, 3u, 7u}) {
      SCOPED_TRACE("pieces of " + std::to_string(piece));
      ASSERT_EQ(unlink(dir.file("input.txt").c_str()), 0);
      ASSERT_EQ(unlink(dir.file("result.txt").c_str()), 0);
      RunOutcome from_pipe;
      {
        const PipedInput input(dir, c.input, piece);
        from_pipe = run_gradecheck(dir.path());
      }
      EXPECT_EQ(from_pipe.exit_status, from_file.exit_status);
      // The traceback's program counters differ between runs; the lines
      // above it do not.
      EXPECT_EQ(first_line(from_pipe.standard_error), first_line(from_file.standard_error));
      EXPECT_EQ(dir.read("result.txt"), file_report);
    }
  }
}

}  // namespace
