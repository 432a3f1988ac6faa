// A pipe that a thread of its own fills with given bytes a few at a time, so
// that the reads of whoever reads it end wherever the pieces do.
#ifndef GRADECHECK_TESTS_SUPPORT_PIECEWISE_PIPE_H_
#define GRADECHECK_TESTS_SUPPORT_PIECEWISE_PIPE_H_

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <thread>

class PiecewisePipe {
 public:
  // `bytes` must outlive the object. Pieces are `piece` bytes, the last one
  // shorter; the writing end is closed after it.
  PiecewisePipe(const char* bytes, std::size_t size, std::size_t piece) {
    // A reader that stops early leaves the writer to a broken pipe.
    signal(SIGPIPE, SIG_IGN);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) std::abort();
    read_end_ = ends[0];
    writer_ = std::thread([=] {
      for (std::size_t at = 0; at < size; at += piece)
        if (write(ends[1], bytes + at, std::min(piece, size - at)) < 0) break;
      close(ends[1]);
    });
  }
  // The reading end goes first, so a writer left behind stops at EPIPE.
  ~PiecewisePipe() {
    close(read_end_);
    writer_.join();
  }
  PiecewisePipe(const PiecewisePipe&) = delete;
  PiecewisePipe& operator=(const PiecewisePipe&) = delete;

  int read_end() const { return read_end_; }

 private:
  int read_end_ = -1;
  std::thread writer_;
};

#endif  // GRADECHECK_TESTS_SUPPORT_PIECEWISE_PIPE_H_
