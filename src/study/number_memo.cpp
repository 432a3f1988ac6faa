/*
 * Looks a short token up in the one slot its hash picks, and converts it only when that slot holds
 * other bytes.
 */
#include "study/number_memo.h"

#include <cstring>

NumberText NumberMemo::parse(std::string_view text) {
  if (text.empty() || text.size() > max_token_bytes) return parse_number_text(text);
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  Slot& slot = table_[hash % slots];
  // The initial length 0xFF equals no token's length, so an unused slot never matches; comparing
  // the bytes tells apart tokens that share a slot.
  if (slot.length == text.size() && std::memcmp(slot.bytes.data(), text.data(), text.size()) == 0)
    return slot.value;
  slot.length = static_cast<std::uint8_t>(text.size());
  std::memcpy(slot.bytes.data(), text.data(), text.size());
  slot.value = parse_number_text(text);
  return slot.value;
}
