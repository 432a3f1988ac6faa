// Direct-mapped: one multiplication picks the slot, and a corridor's few
// hundred (kind, grade) pairs rarely share one.
#include "study/batch/grade_memo.h"

#include <bit>

const GradeMemo::Entry& GradeMemo::stages(HighwayKind kind, float grade) {
  const std::uint64_t key =
      (static_cast<std::uint64_t>(kind) << 32) | std::bit_cast<std::uint32_t>(grade);
  Slot& slot = table_[((key * 0x9E3779B97F4A7C15u) >> 54) % slots];
  if (slot.key == key) return *slot.entry;
  slot.key = key;
  Entry& entry = slot.entry.emplace(Entry{grade_stages(kind, grade), {}, 0});
  if (entry.stages.crawl_speed.ok()) {
    const char* end = append_shortest(entry.text.data(), entry.stages.crawl_speed.value());
    entry.text_size = static_cast<std::uint8_t>(end - entry.text.data());
  }
  return entry;
}
