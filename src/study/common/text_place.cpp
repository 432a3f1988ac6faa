// Both directions scan for line feeds with memchr, a line at a time;
// LineStarts remembers where it stopped, so lines asked in order cost one
// pass over the file in all.
#include "study/common/text_place.h"

#include <algorithm>

namespace {

bool is_line_end_byte(char c) { return c == '\n' || c == '\r'; }

// The offset just past the line end found first at or after `from`, or
// npos when no line end follows. CR LF is one line end.
std::size_t next_line_start(std::string_view bytes, std::size_t from) {
  const auto found = std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                                  is_line_end_byte);
  if (found == bytes.end()) return std::string_view::npos;
  std::size_t after = static_cast<std::size_t>(found - bytes.begin()) + 1;
  if (*found == '\r' && after < bytes.size() && bytes[after] == '\n') ++after;
  return after;
}

}  // namespace

TextPlace place_of(std::string_view bytes, std::size_t offset) {
  if (offset > bytes.size()) offset = bytes.size();
  TextPlace place;
  std::size_t line_start = 0;
  for (;;) {
    const std::size_t next = next_line_start(bytes.substr(0, offset), line_start);
    if (next == std::string_view::npos) break;
    // The LF of a CR LF at the offset itself still belongs to the CR's line.
    if (bytes[next - 1] == '\r' && next < bytes.size() && bytes[next] == '\n') break;
    line_start = next;
    ++place.line;
  }
  place.column = offset - line_start + 1;
  return place;
}

std::size_t LineStarts::offset_of(std::size_t line) {
  while (line_ < line) {
    const std::size_t next = next_line_start(bytes_, offset_);
    if (next == std::string_view::npos) break;
    offset_ = next;
    ++line_;
  }
  return offset_;
}
