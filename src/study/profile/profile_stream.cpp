#include "study/profile/profile_stream.h"

#include <algorithm>

#include "model/case_check.h"

namespace {

constexpr std::size_t flush_bytes = std::size_t{1} << 20;
constexpr std::size_t kept_in_memory = std::size_t{4} << 20;  // 128 Ki PVIs

// What the reverse run needs of a PVI: the quarter rule reads its curves.
struct KeptPvi {
  double station;
  double elevation;
  double curve_before;
  double curve_after;
};

}  // namespace

ProfileTableStream::ProfileTableStream(std::vector<Direction> directions, HighwayKind kind,
                                       float entry_speed, TableStyle style, Write write)
    : directions_(std::move(directions)), kind_(kind), entry_speed_(entry_speed),
      style_(std::move(style)), write_(std::move(write)), kept_(kept_in_memory),
      forward_cutter_(Direction::forward, style_.rules.curves), chain_(kind, entry_speed) {
  forward_ = std::find(directions_.begin(), directions_.end(), Direction::forward) != directions_.end();
  reverse_ = std::find(directions_.begin(), directions_.end(), Direction::reverse) != directions_.end();
}

void ProfileTableStream::begin_profile(const Profile& heading) {
  names_ = heading;
  names_.pvis.clear();
  stations_ = StationStyle{style_.stations, heading.unit};
  kept_.clear();
  forward_summary_ = RunSummary();
  if (forward_) begin_run(Direction::forward);
}

void ProfileTableStream::begin_run(Direction direction) {
  chain_ = SpeedChain(kind_, entry_speed_);
  if (!style_.markdown) return;
  append_markdown_section(rows_, names_, direction, *style_.markdown, first_section_);
  first_section_ = false;
}

void ProfileTableStream::row(const Tangent& tangent, Direction direction, RunSummary& summary) {
  const CheckedTangent checked =
      check_tangent(tangent, kind_, entry_speed_, style_.rules.carry_speed ? &chain_ : nullptr);
  if (style_.markdown)
    append_markdown_row(rows_, names_, checked, stations_);
  else
    append_profile_row(rows_, names_, direction, checked, stations_);
  summary.add(checked, names_, stations_);
  flush_if_full();
}

void ProfileTableStream::flush_if_full() {
  if (rows_.size() < flush_bytes) return;
  write_(rows_);
  rows_.clear();
}

void ProfileTableStream::pvi(const Pvi& pvi) {
  if (forward_)
    if (const std::optional<Tangent> tangent = forward_cutter_.add(pvi))
      row(*tangent, Direction::forward, forward_summary_);
  if (reverse_) {
    const KeptPvi kept{pvi.station, pvi.elevation, pvi.curve_before, pvi.curve_after};
    kept_.append(std::string_view(reinterpret_cast<const char*>(&kept), sizeof kept));
  }
}

void ProfileTableStream::end_profile() {
  if (forward_) {
    if (const std::optional<Tangent> tangent = forward_cutter_.finish())
      row(*tangent, Direction::forward, forward_summary_);
    summary_.push_back(forward_summary_.line(names_, Direction::forward));
  }
  if (!reverse_) return;
  // Backwards through the kept PVIs, a block at a time.
  begin_run(Direction::reverse);
  RunSummary summary;
  TangentCutter cutter(Direction::reverse, style_.rules.curves);
  constexpr std::size_t block = 4096;
  std::vector<KeptPvi> pvis(block);
  std::size_t end = kept_.size() / sizeof(KeptPvi);
  while (end > 0) {
    const std::size_t begin = end > block ? end - block : 0;
    kept_.read_at(begin * sizeof(KeptPvi), reinterpret_cast<char*>(pvis.data()),
                  (end - begin) * sizeof(KeptPvi));
    for (std::size_t i = end - begin; i-- > 0;) {
      const KeptPvi& k = pvis[i];
      if (const std::optional<Tangent> tangent =
              cutter.add(Pvi{k.station, k.elevation, {}, k.curve_before, k.curve_after}))
        row(*tangent, Direction::reverse, summary);
    }
    end = begin;
  }
  if (const std::optional<Tangent> tangent = cutter.finish())
    row(*tangent, Direction::reverse, summary);
  summary_.push_back(summary.line(names_, Direction::reverse));
}

void ProfileTableStream::finish() {
  if (!rows_.empty()) write_(rows_);
  rows_.clear();
}
