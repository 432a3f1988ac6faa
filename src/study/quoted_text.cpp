/*
 * Replaces control bytes one for one; the unsigned cast keeps bytes from 0x80 up from comparing
 * below 0x20, so they pass unchanged.
 */
#include "study/quoted_text.h"

#include <cstddef>

std::string quoted(std::string_view text) {
  constexpr std::size_t limit = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    out += (c < 0x20 || c == 0x7f) ? '?' : text[i];
  }
  if (text.size() > limit) out += "...";
  out += '"';
  return out;
}
