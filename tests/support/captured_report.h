// A result file held in memory (memfd), connected the way the real one is,
// for in-process tests of what the stages write.
#ifndef GRADECHECK_TESTS_SUPPORT_CAPTURED_REPORT_H_
#define GRADECHECK_TESTS_SUPPORT_CAPTURED_REPORT_H_

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "report/report_writer.h"

class CapturedReport {
 public:
  CapturedReport() {
    writer.file.fd = memfd_create("result.txt", MFD_CLOEXEC);
    if (writer.file.fd < 0) std::abort();
    writer.file.file_number = result_file_number;
    writer.file.path = "result.txt";
    writer.file.regular = true;
  }
  ~CapturedReport() { close(writer.file.fd); }
  CapturedReport(const CapturedReport&) = delete;
  CapturedReport& operator=(const CapturedReport&) = delete;

  // Every byte written so far.
  std::string content() const {
    std::string bytes;
    char buffer[512];
    for (off_t at = 0;;) {
      const ssize_t n = pread(writer.file.fd, buffer, sizeof buffer, at);
      if (n <= 0) return bytes;
      bytes.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
  }

  // The CR LF lines written so far, without their line ends.
  std::vector<std::string> lines() const {
    const std::string bytes = content();
    std::vector<std::string> result;
    for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos;
         start = end + 2)
      result.push_back(bytes.substr(start, end - start));
    return result;
  }

  ReportWriter writer;
};

#endif  // GRADECHECK_TESTS_SUPPORT_CAPTURED_REPORT_H_
