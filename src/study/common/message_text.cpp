// A byte that would break the message's line or its quotes is escaped, so
// a quoted value always reads back as what the file held.
#include "study/common/message_text.h"

#include <cstdio>

namespace {

bool continues_a_character(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// How many of the first 40 bytes are shown: fewer when the 41st continues a
// UTF-8 character, so the cut never splits one. The cut goes back at most
// three bytes (a character has at most three after its first); where the
// bytes are no UTF-8 at all, it stays at 40.
std::size_t shown_bytes(std::string_view text) {
  constexpr std::size_t shown = 40;
  if (text.size() <= shown) return text.size();
  std::size_t cut = shown;
  while (cut > shown - 3 && continues_a_character(static_cast<unsigned char>(text[cut]))) --cut;
  if (continues_a_character(static_cast<unsigned char>(text[cut]))) return shown;
  return cut;
}

}  // namespace

std::string quoted_for_message(std::string_view text) {
  const std::size_t shown = shown_bytes(text);
  std::string out = "\"";
  for (std::size_t i = 0; i < shown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  if (text.size() > shown) out += "...";
  return out;
}
