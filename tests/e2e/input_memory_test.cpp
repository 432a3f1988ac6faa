// Whole runs over inputs far larger than the program's memory: a line is
// never held, so each run stays within a few MiB of resident memory
// whatever the size of its input, and a line that never ends ends the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "gradecheck_run.h"
#include "sanitizer_build.h"

namespace {

constexpr long max_resident_kib = 8 * 1024;

const std::string typical_report =
    "ENTRY SPEED=   80.0km/h\r\n"
    "Grade=   4.00%\r\n"
    "Grade Length=  600.0m\r\n"
    "    Crawl speed=   55.5\r\n"
    "     Speed will drop by 5km/h in   138.0 meters\r\n"
    "  Grade length of  600.0 m is >= critical length:  138.0 m\r\n"
    "    Grade is not level\r\n";

struct MeasuredRun {
  int exit_status = -1;
  long max_resident_kib = 0;  // of the run alone
  double seconds = 0;
};

// Runs the binary in `directory`, its console streams thrown away, and
// takes its own peak resident memory from wait4.
MeasuredRun run_measured(const std::string& directory) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(directory.c_str()) != 0) _exit(127);
    dup2(null, 1);
    dup2(null, 2);
    const std::string binary = gradecheck_binary();
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  MeasuredRun run;
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  run.max_resident_kib = usage.ru_maxrss;
  return run;
}

void expect_bounded(const MeasuredRun& run) {
  if (address_sanitizer) return;  // its shadow memory is no memory of the reader's
  EXPECT_LT(run.max_resident_kib, max_resident_kib);
}

// input.txt as a named pipe a thread fills: `head`, `count` bytes of
// `filler`, `tail`; so a gigabyte needs no disk.
class FedInput {
 public:
  FedInput(const ScratchDir& dir, std::string head, char filler, std::size_t count,
           std::string tail) {
    const std::string path = dir.file("input.txt");
    if (mkfifo(path.c_str(), 0644) != 0) std::abort();
    writer_ = std::thread([=] {
      const int fd = open(path.c_str(), O_WRONLY);
      if (fd < 0) return;
      const std::string block(1 << 20, filler);
      bool open = write_all(fd, head);
      for (std::size_t left = count; open && left > 0;) {
        const std::size_t piece = std::min(left, block.size());
        open = write_all(fd, block.substr(0, piece));
        left -= piece;
      }
      if (open) write_all(fd, tail);
      close(fd);
    });
  }
  ~FedInput() { writer_.join(); }
  FedInput(const FedInput&) = delete;
  FedInput& operator=(const FedInput&) = delete;

 private:
  static bool write_all(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
      if (written <= 0) return false;  // the run has ended and closed it
      done += static_cast<std::size_t>(written);
    }
    return true;
  }
  std::thread writer_;
};

TEST(InputMemory, SparseGigabyteOfNulBytes) {
  // The NUL byte ends the type at once; the rest of the line, a byte short
  // of the record length, is passed over to the end of the file.
  ScratchDir dir;
  dir.write("input.txt", "");
  ASSERT_EQ(truncate(dir.file("input.txt").c_str(), (off_t{1} << 30) - 1), 0);
  const MeasuredRun run = run_measured(dir.path());
  EXPECT_EQ(run.exit_status, 24);
  expect_bounded(run);
}

TEST(InputMemory, EndlessLineEndsTheRunAsTooLong) {
  ScratchDir dir;
  ASSERT_EQ(symlink("/dev/zero", dir.file("input.txt").c_str()), 0);
  const MeasuredRun run = run_measured(dir.path());
  EXPECT_EQ(run.exit_status, 22);
  EXPECT_LT(run.seconds, 10);
  expect_bounded(run);
}

TEST(InputMemory, LongRunsInsideLinesAreReadAndForgotten) {
  struct Shape {
    const char* name;
    std::string head;
    char filler;
    std::size_t count;
    std::string tail;
  };
  const Shape shapes[] = {
      {"blanks before the type", "", ' ', 1000u << 20, "TWO\r\n80 4 600\r\n"},
      {"tabs inside the number line", "TWO\r\n80", '\t', 1000'000'000, "4 600\r\n"},
      {"zeros leading a number", "TWO\r\n", '0', 64u << 20, "80 4 600\r\n"},
      {"a quoted type over a million lines", "'TW", '\n', 1'000'000, "O'\r\n80 4 600\r\n"},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    ScratchDir dir;
    const MeasuredRun run = [&] {
      const FedInput input(dir, shape.head, shape.filler, shape.count, shape.tail);
      return run_measured(dir.path());
    }();
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(dir.read("result.txt"), typical_report);
    expect_bounded(run);
  }
}

}  // namespace
