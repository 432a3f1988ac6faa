/*
 * Writes the rows and summary lines of profiles whose PVIs arrive one by one. Call begin_profile,
 * pvi for each PVI and end_profile per profile, then finish after the last. Forward PVIs wait in a
 * block until it fills or the profile ends; for the reverse run they are stored as raw bytes and
 * read back from the end. Both runs pass through row, which checks, formats, counts and flushes.
 * They share one speed chain and one CSV writer, so the forward run must be complete before the
 * reverse run begins.
 */
#include "study/profile/profile_stream.h"

#include <algorithm>

#include "model/case_check.h"

namespace {

constexpr std::size_t flush_bytes = std::size_t{1} << 20;
constexpr std::size_t block_pvis = 4096;
constexpr std::size_t kept_in_memory = std::size_t{4} << 20;  // 128 Ki PVIs

}  // namespace

ProfileTableStream::ProfileTableStream(std::vector<Direction> directions, HighwayKind kind,
                                       float entry_speed, TableStyle style, Write write,
                                       ProfilePicture* picture)
    : directions_(std::move(directions)),
      kind_(kind),
      entry_speed_(entry_speed),
      style_(std::move(style)),
      write_(std::move(write)),
      picture_(picture),
      kept_(kept_in_memory),
      forward_cutter_(Direction::forward, style_.rules.curves),
      chain_(kind, entry_speed) {
  forward_ =
      std::find(directions_.begin(), directions_.end(), Direction::forward) != directions_.end();
  reverse_ =
      std::find(directions_.begin(), directions_.end(), Direction::reverse) != directions_.end();
}

void ProfileTableStream::begin_profile(const Profile& heading) {
  names_ = heading;
  names_.pvis.clear();
  stations_ = StationStyle{style_.stations, heading.unit};
  kept_.clear();
  forward_summary_ = RunSummary();
  if (picture_) picture_->begin_profile(heading);
  if (forward_) begin_run(Direction::forward);
}

void ProfileTableStream::begin_run(Direction direction) {
  // A new chain starts each run at the entry speed, so no speed carries over from the run before.
  chain_ = SpeedChain(kind_, entry_speed_);
  if (picture_) picture_->begin_run(direction);
  if (!style_.markdown) {
    // The writer keeps a pointer to names_, a member that stays in place, and its prefix holds the
    // direction, so each run needs its own writer.
    csv_rows_.emplace(names_, direction, stations_);
    return;
  }
  append_markdown_section(rows_, names_, direction, *style_.markdown, first_section_);
  first_section_ = false;
}

void ProfileTableStream::row(const Tangent& tangent, RunSummary& summary) {
  const CheckedTangent checked =
      check_tangent(tangent, kind_, entry_speed_, style_.rules.carry_speed ? &chain_ : nullptr);
  if (style_.markdown)
    append_markdown_row(rows_, names_, checked, stations_);
  else
    csv_rows_->append(rows_, checked);
  summary.add(checked, names_, stations_);
  if (picture_) picture_->tangent(checked);
  flush_if_full();
}

void ProfileTableStream::flush_if_full() {
  // Tested only after a whole row is appended, so no piece ends inside a row, and a piece may pass
  // 1 MiB by part of its last row.
  if (rows_.size() < flush_bytes) return;
  write_(rows_);
  rows_.clear();
}

void ProfileTableStream::pvi(const Pvi& pvi) {
  if (picture_) picture_->pvi(pvi);
  if (forward_) {
    forward_block_.push_back(
        KeptPvi{pvi.station, pvi.elevation, pvi.curve_before, pvi.curve_after});
    if (forward_block_.size() == block_pvis) forward_rows();
  }
  if (reverse_) {
    const KeptPvi kept{pvi.station, pvi.elevation, pvi.curve_before, pvi.curve_after};
    kept_.append(std::string_view(reinterpret_cast<const char*>(&kept), sizeof kept));
  }
}

// The forward rows of the PVIs held, in one go: formatted one at a time
// between the parser's callbacks they take markedly longer, the two
// pushing each other out of the processor's caches (bench/README.md).
void ProfileTableStream::forward_rows() {
  for (const KeptPvi& k : forward_block_)
    if (const std::optional<Tangent> tangent =
            forward_cutter_.add(Pvi{k.station, k.elevation, {}, k.curve_before, k.curve_after}))
      row(*tangent, forward_summary_);
  // Only the block is emptied; the cutter keeps its state, so a tangent may span two blocks.
  forward_block_.clear();
}

void ProfileTableStream::end_profile() {
  if (forward_) {
    // The partly filled block goes first, then the tangent the cutter may still hold back.
    forward_rows();
    if (const std::optional<Tangent> tangent = forward_cutter_.finish())
      row(*tangent, forward_summary_);
    summary_.push_back(forward_summary_.line(names_, Direction::forward));
  }
  if (!reverse_) return;
  // Backwards through the kept PVIs, a block at a time.
  begin_run(Direction::reverse);
  RunSummary summary;
  TangentCutter cutter(Direction::reverse, style_.rules.curves);
  constexpr std::size_t block = block_pvis;
  std::vector<KeptPvi> pvis(block);
  std::size_t end = kept_.size() / sizeof(KeptPvi);
  while (end > 0) {
    // For 10000 PVIs the blocks start at 5904, 1808 and 0, the last one holding 1808 PVIs. With no
    // PVIs the loop is skipped.
    const std::size_t begin = end > block ? end - block : 0;
    kept_.read_at(begin * sizeof(KeptPvi), reinterpret_cast<char*>(pvis.data()),
                  (end - begin) * sizeof(KeptPvi));
    for (std::size_t i = end - begin; i-- > 0;) {
      const KeptPvi& k = pvis[i];
      if (const std::optional<Tangent> tangent =
              cutter.add(Pvi{k.station, k.elevation, {}, k.curve_before, k.curve_after}))
        row(*tangent, summary);
    }
    end = begin;
  }
  if (const std::optional<Tangent> tangent = cutter.finish()) row(*tangent, summary);
  summary_.push_back(summary.line(names_, Direction::reverse));
}

void ProfileTableStream::finish() {
  // The rows are cleared after writing, so a second call writes nothing.
  if (!rows_.empty()) write_(rows_);
  rows_.clear();
}
