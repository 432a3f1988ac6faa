// The result file. Each line goes to the system in one write at the current
// position; the first line of a run also cuts the file behind it, so an
// earlier report survives until this run has something to say.
#include "report/report_writer.h"

#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "process/console_events.h"
#include "process/terminating_signals.h"
#include "report/format_fixed.h"

namespace {

struct Field {
  int width;
  int decimals;
};

// A fixed-format line: literal, field, literal[, field, literal].
struct LineLayout {
  std::string_view before;
  Field field;
  std::string_view after;
  Field second_field{0, 0};
  std::string_view after_second{};
};

LineLayout layout_of(ReportLine line) {
  switch (line) {
    case ReportLine::entry_echo:
      return {"ENTRY SPEED=", {7, 1}, "km/h"};
    case ReportLine::grade_echo:
      return {"Grade=", {7, 2}, "%"};
    case ReportLine::length_echo:
      return {"Grade Length=", {7, 1}, "m"};
    case ReportLine::crawl_line:
      return {"    Crawl speed=", {7, 1}, ""};
    case ReportLine::entry_line:
      return {"    Entry Speed=", {7, 1}, ""};
    case ReportLine::level_upgrade_line:
      return {"    The", {6, 2}, "% upgrade is level"};
    case ReportLine::drop_distance_line:
      return {"     Speed will drop by 5km/h in", {8, 1}, " meters"};
    case ReportLine::at_least_line:
      return {"  Grade length of", {7, 1}, " m is >= critical length:",
              {7, 1}, " m"};
    case ReportLine::shorter_line:
      return {"   Grade length of", {7, 1}, " m is < critical length:",
              {7, 1}, "m"};
  }
  return {};
}

// Sets the file's length to its current position less `back` bytes; the
// errno of a refusal, else 0.
int cut_behind(int fd, std::size_t back) {
  const off_t end = lseek(fd, 0, SEEK_CUR);
  if (end < 0) return errno;
  const off_t length = end - static_cast<off_t>(std::min<std::size_t>(back, end));
  return ftruncate(fd, length) == 0 ? 0 : errno;
}

void write_report_line(ReportWriter& writer, std::string line) {
  const ConnectedFile& file = writer.file;
  if (file.read_only)
    fail_run(ErrorNumber::write_to_readonly, file.file_number, file.path);
  line += "\r\n";
  int error = 0;
  {
    WriteSection section;
    // A signal that ends the process must not fall between a line and the
    // cut behind it: the file would hold this run's line in front of the
    // rest of an earlier report, or a torn line. Such a signal waits until
    // the cut is made, then acts. Only the first line is cut behind, and a
    // line whose write came up short; the others cost nothing.
    std::optional<TerminatingSignalsHeld> held;
    if (file.regular && writer.cut_pending) held.emplace();
    std::string_view rest = line;
    while (!rest.empty() && error == 0) {
      // Waiting on a pipe or terminal is a point where a console event may
      // end the run, but only while none of the line has gone out.
      if (!file.regular && rest.size() == line.size())
        wait_until_ready(file.fd, POLLOUT);
      const ssize_t written = write(file.fd, rest.data(), rest.size());
      if (written > 0)
        rest.remove_prefix(static_cast<std::size_t>(written));
      else if (written == 0)
        error = EIO;
      else if (errno != EINTR)
        error = errno;
      if (written > 0 && !rest.empty() && file.regular && !held) held.emplace();
    }
    const std::size_t taken = line.size() - rest.size();
    // A full disk can take part of a line before it refuses the rest: that
    // part is cut off again, so the file holds whole lines only. The write
    // failure is what gets reported, whatever the cut does.
    if (error != 0 && taken > 0 && file.regular) cut_behind(file.fd, taken);
    // The first line cuts off whatever an earlier run left behind it. Only
    // a regular file has a length to cut; a device or pipe holds no earlier
    // report.
    if (error == 0 && writer.cut_pending && file.regular)
      error = cut_behind(file.fd, 0);
    writer.cut_pending = false;
  }
  if (error != 0)
    fail_run(ErrorNumber::write_error, file.file_number, file.path, error);
}

}  // namespace

ReportWriter connect_result_file() {
  ReportWriter writer{connect_file("result.txt", result_file_number)};
  const ConnectedFile& file = writer.file;
  // Two runs in one folder would write their lines over each other's. The
  // lock is the kind flock(1) takes, so scripts can keep out of the way of
  // a run too; closing the file at the ending releases it. A file system
  // that cannot lock leaves the file unlocked, as before.
  if (file.regular) {
    int locked;
    do {
      locked = flock(file.fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno == EWOULDBLOCK)
      fail_connection(file.file_number, file.path, EWOULDBLOCK);
  }
  return writer;
}

std::string compose_line(ReportLine line, float first, float second) {
  const LineLayout layout = layout_of(line);
  std::string text(layout.before);
  text += format_fixed(first, layout.field.width, layout.field.decimals);
  text += layout.after;
  if (layout.second_field.width > 0) {
    text += format_fixed(second, layout.second_field.width,
                         layout.second_field.decimals);
    text += layout.after_second;
  }
  return text;
}

void write_line(ReportWriter& writer, ReportLine line, float first,
                float second) {
  write_report_line(writer, compose_line(line, first, second));
}

void write_text(ReportWriter& writer, std::string_view text) {
  std::string line(" ");
  line += text;
  write_report_line(writer, std::move(line));
}
