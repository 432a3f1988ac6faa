// The result file. Each line goes to the system in one write at the current
// position; just before the first line of a run an earlier report is cut to
// that line's length and the line written over it, so an earlier report
// survives until this run has something to say.
#include "report/report_writer.h"

#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
      return {"  Grade length of", {7, 1}, " m is >= critical length:", {7, 1}, " m"};
    case ReportLine::shorter_line:
      return {"   Grade length of", {7, 1}, " m is < critical length:", {7, 1}, "m"};
  }
  return {};
}

// A line as it goes to the file, its line end included; the longest has
// 57 characters.
struct LineText {
  char bytes[96];
  std::size_t size = 0;

  void append(std::string_view text) {
    const std::size_t room = sizeof bytes - size;
    const std::size_t taken = text.size() < room ? text.size() : room;
    std::memcpy(bytes + size, text.data(), taken);
    size += taken;
  }
  // Appends the number field of `value`.
  void append_field(float value, Field field) {
    if (size + static_cast<std::size_t>(field.width) > sizeof bytes) return;
    format_fixed_into(value, field.width, field.decimals, bytes + size);
    size += static_cast<std::size_t>(field.width);
  }
  std::string_view view() const { return {bytes, size}; }
};

void compose_into(LineText& text, ReportLine line, float first, float second) {
  const LineLayout layout = layout_of(line);
  text.append(layout.before);
  text.append_field(first, layout.field);
  text.append(layout.after);
  if (layout.second_field.width > 0) {
    text.append_field(second, layout.second_field);
    text.append(layout.after_second);
  }
}

// Sets the file's length to `length`; the errno of a refusal, else 0.
int cut_at(int fd, long long length) {
  int cut;
  do {
    cut = ftruncate(fd, static_cast<off_t>(length));
  } while (cut != 0 && errno == EINTR);
  return cut == 0 ? 0 : errno;
}

void write_report_line(ReportWriter& writer, LineText& line) {
  const ConnectedFile& file = writer.file;
  if (file.read_only) fail_run(ErrorNumber::write_to_readonly, file.file_number, file.path.view());
  line.append("\r\n");
  int error = 0;
  {
    WriteSection section;
    if (writer.cut_pending) {
      // The signals that end the process are held from the start of the
      // run: one that arrived meanwhile ends it here, before the first
      // line, and an earlier report stays whole.
      let_terminating_signals_in();
      // An earlier report is cut to the first line's length before that
      // line is written over it, not behind it afterwards: a kill at any
      // instant (SIGKILL, power loss) then leaves the earlier report whole,
      // its first line (a report's first line is always as long), or whole
      // lines of this run, never this run's first line in front of the rest
      // of an earlier report. Cut to that length rather than to nothing, the
      // file keeps its first block, which the file system would otherwise
      // free and allocate again. A file no longer than the line is covered
      // by it, and a device or pipe holds no earlier report.
      if (file.regular && file.length > static_cast<long long>(line.size))
        error = cut_at(file.fd, static_cast<long long>(line.size));
      writer.cut_pending = false;
    }
    // A signal must not tear a line: from a short write to the cut that
    // takes it back, the signals that would are held again. Then they act.
    std::optional<TerminatingSignalsHeld> held;
    std::string_view rest = line.view();
    while (!rest.empty() && error == 0) {
      // Waiting on a pipe or terminal is a point where a console event may
      // end the run, but only while none of the line has gone out.
      if (!file.regular && rest.size() == line.size) wait_until_ready(file.fd, POLLOUT);
      const ssize_t written = write(file.fd, rest.data(), rest.size());
      if (written > 0)
        rest.remove_prefix(static_cast<std::size_t>(written));
      else if (written == 0)
        error = EIO;
      else if (errno != EINTR)
        error = errno;
      if (written > 0 && !rest.empty() && file.regular && !held) held.emplace();
    }
    // A full disk can take part of a line before it refuses the rest: that
    // part is cut off again, so the file holds whole lines only. The write
    // failure is what gets reported, whatever the cut does.
    if (error != 0 && rest.size() < line.size && file.regular) cut_at(file.fd, writer.end_of_lines);
    if (error == 0) writer.end_of_lines += static_cast<long long>(line.size);
  }
  if (error != 0) fail_run(ErrorNumber::write_error, file.file_number, file.path.view(), error);
}

}  // namespace

ReportWriter connect_result_file(const FilePath& directory) {
  ReportWriter writer{connect_file(directory, "result.txt", result_file_number)};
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
      fail_connection(file.file_number, file.path.view(), EWOULDBLOCK);
  }
  return writer;
}

std::string compose_line(ReportLine line, float first, float second) {
  LineText text;
  compose_into(text, line, first, second);
  return std::string(text.view());
}

void write_line(ReportWriter& writer, ReportLine line, float first, float second) {
  LineText text;
  compose_into(text, line, first, second);
  write_report_line(writer, text);
}

void write_text(ReportWriter& writer, std::string_view text) {
  LineText line;
  line.append(" ");
  line.append(text);
  write_report_line(writer, line);
}
