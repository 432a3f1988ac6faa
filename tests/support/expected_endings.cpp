// The diagnostic lines of the endings, and reading a standard error back.
#include "expected_endings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>

// Builds the diagnostic lines expected on standard error and takes captured text apart to compare
// with them. The builders return lines without a line end, because captures are split by
// crlf_lines before comparison. expect_traceback_ending matches the leading lines against the
// caller's, then passes the index after them to traceback_fault, which puts each remaining line
// through parse_frame. ending_of works apart from that path and sorts lines by their prefix alone.
std::string severe_line(int number, int unit, const std::string& path) {
  static const std::map<int, std::string> messages = {
      {9, "permission to access file denied"},
      {22, "input record too long"},
      {24, "end-of-file during read"},
      {28, "CLOSE error"},
      {29, "file not found"},
      {30, "open failure"},
      {38, "error during write"},
      {39, "error during read"},
      {42, "no such device"},
      {43, "file name specification error"},
      {47, "write to READONLY file"},
      {59, "list-directed I/O syntax error"},
      {64, "input conversion error"},
  };
  // A number outside the table still gives a complete line with placeholder text, so a comparison
  // shows the odd number instead of stopping on an exception.
  const auto message = messages.find(number);
  return "gradecheck: severe (" + std::to_string(number) +
         "): " + (message == messages.end() ? "(no message of this number)" : message->second) +
         ", unit " + std::to_string(unit) + ", file " + path;
}

std::string event_line(const std::string& event_name) {
  return "gradecheck: error (200): program aborting due to " + event_name + " event";
}

std::string system_error_line(int error) {
  return std::string("gradecheck: ") + std::strerror(error);
}

const std::string traceback_header =
    "Image             PC                Routine                 Line      Source";

std::optional<FrameLine> parse_frame(const std::string& line) {
  // The routine group is lazy, so it may hold blanks inside while its trailing padding falls to
  // the blanks that follow.
  static const std::regex frame(
      R"(^(\S+) +([0-9a-f]{16})  (\S.*?) +([1-9][0-9]*|Unknown) +(\S+)$)");
  std::smatch parts;
  if (!std::regex_match(line, parts, frame)) return std::nullopt;
  // The pattern accepts any run of blanks after the image, so the column is checked here:
  // "gradecheck", 10 characters, needs 8 blanks to put the PC at offset 18. An image of 18
  // characters or more pushes the PC right and is exempt.
  if (parts[1].length() < 18 && line.compare(18, 16, parts[2].str()) != 0) return std::nullopt;
  return FrameLine{parts[1].str(), parts[3].str()};
}

std::string traceback_fault(const std::vector<std::string>& lines, std::size_t from) {
  if (from >= lines.size()) return "no traceback";
  if (lines[from] != traceback_header) return "not the traceback header: " + lines[from];
  // The header is not counted: with from = 1, 22 lines mean 20 frames and pass, 23 fail. The size
  // check above keeps this subtraction from wrapping.
  if (lines.size() - from - 1 > 20) return "more than 20 frames";
  for (std::size_t at = from + 1; at < lines.size(); ++at)
    if (!parse_frame(lines[at])) return "not a frame line: " + lines[at];
  return "";
}

void expect_traceback_ending(const RunOutcome& outcome, const std::vector<std::string>& lines) {
  EXPECT_EQ(outcome.standard_output, "");
  const std::string& text = outcome.standard_error;
  // Every line, the last one included, ends in CR LF.
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // crlf_lines would keep a lone line feed inside a line, so the raw bytes are searched for one.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    EXPECT_TRUE(at > 0 && text[at - 1] == '\r') << "bare line feed at byte " << at;
  const std::vector<std::string> seen = crlf_lines(text);
  ASSERT_GE(seen.size(), lines.size()) << text;
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + static_cast<long>(lines.size())),
            lines);
  EXPECT_EQ(traceback_fault(seen, lines.size()), "") << text;
}

EndingSeen ending_of(const std::string& standard_error) {
  EndingSeen seen;
  for (const std::string& line : crlf_lines(standard_error)) {
    const bool opens_ending = line.rfind("gradecheck: severe (", 0) == 0 ||
                              line.rfind("gradecheck: error (200)", 0) == 0 ||
                              line.rfind("run-time error M", 0) == 0;
    // The counter moves only on an opening line, and its old value 0 marks the first. Counting
    // before the next test keeps that line out of lines_above.
    if (opens_ending && seen.endings++ == 0) seen.diagnostic = line;
    if (seen.endings == 0) seen.lines_above.push_back(line);
  }
  return seen;
}
