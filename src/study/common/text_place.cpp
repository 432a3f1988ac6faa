#include "study/common/text_place.h"

#include <cstring>

TextPlace place_of(std::string_view bytes, std::size_t offset) {
  if (offset > bytes.size()) offset = bytes.size();
  TextPlace place;
  std::size_t line_start = 0;
  const char* const begin = bytes.data();
  const char* at = begin;
  const char* const end = begin + offset;
  while (at < end) {
    const void* newline = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    if (newline == nullptr) break;
    at = static_cast<const char*>(newline) + 1;
    line_start = static_cast<std::size_t>(at - begin);
    ++place.line;
  }
  place.column = offset - line_start + 1;
  return place;
}

std::size_t LineStarts::offset_of(std::size_t line) {
  while (line_ < line) {
    const void* newline = std::memchr(bytes_.data() + offset_, '\n', bytes_.size() - offset_);
    if (newline == nullptr) break;
    offset_ = static_cast<std::size_t>(static_cast<const char*>(newline) - bytes_.data()) + 1;
    ++line_;
  }
  return offset_;
}
