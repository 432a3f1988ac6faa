// The result file: connecting it, its fixed-format lines (ReportLine) and
// free-form lines (write_text with one of the stored texts below), and
// handing each line to the operating system the moment it is complete.
#ifndef GRADECHECK_REPORT_REPORT_WRITER_H_
#define GRADECHECK_REPORT_REPORT_WRITER_H_

#include <string>
#include <string_view>

#include "process/connected_file.h"

// The fixed-format lines, each made of literals and number fields.
enum class ReportLine {
  entry_echo,
  grade_echo,
  length_echo,
  crawl_line,
  entry_line,
  level_upgrade_line,
  drop_distance_line,
  at_least_line,
  shorter_line,
};

// The stored texts of the free-form lines, passed to write_text: the crawl
// margin, the two ways a curve has no solution, and the verdicts on a grade
// that is and is not level.
inline constexpr std::string_view margin_text = "    Entry Speed minus Crawl speed < 5 km/h ";
inline constexpr std::string_view r1_negative_text = "R1 is negative, no solution";
inline constexpr std::string_view r2_negative_text = "R2 is negative, no solution";
inline constexpr std::string_view not_level_text = "   Grade is not level";
inline constexpr std::string_view level_text = "   Grade is  level";

struct ReportWriter {
  ConnectedFile file;
  bool cut_pending = true;  // an earlier run's report goes at the first line
  // Where this run's lines end in a regular file: connected at its start,
  // the file is written line after line from there.
  long long end_of_lines = 0;
};

// Connects "result.txt" in `directory` (the run's working_directory()) as
// file 6, leaving any existing content in place until the first line is
// written. A regular file is locked (flock, exclusive) until the run ends;
// one that another process holds locked is refused like a file in use. Ends the run through
// fail_run when the file cannot be connected.
ReportWriter connect_result_file(const FilePath& directory);

// The text of a fixed-format line without its line end. `second` is used
// only by at_least_line and shorter_line.
std::string compose_line(ReportLine line, float first, float second = 0);

// Writes a fixed-format line with its values, in the order of the line.
void write_line(ReportWriter& writer, ReportLine line, float first, float second = 0);

// Writes a free-form line: one blank, then `text`.
void write_text(ReportWriter& writer, std::string_view text);

#endif  // GRADECHECK_REPORT_REPORT_WRITER_H_
