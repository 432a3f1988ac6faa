#include "study/profile/profile_stream.h"

#include <algorithm>

#include "model/case_check.h"
#include "study/common/study_case.h"
#include "study/profile/profile_study.h"

namespace {

constexpr std::size_t flush_bytes = std::size_t{1} << 20;
constexpr std::size_t kept_in_memory = std::size_t{4} << 20;  // 256 Ki PVIs

struct KeptPvi {
  double station;
  double elevation;
};

}  // namespace

ProfileTableStream::ProfileTableStream(std::vector<Direction> directions, HighwayKind kind,
                                       float entry_speed, Write write)
    : directions_(std::move(directions)), kind_(kind), entry_speed_(entry_speed),
      write_(std::move(write)), kept_(kept_in_memory) {
  forward_ = std::find(directions_.begin(), directions_.end(), Direction::forward) != directions_.end();
  reverse_ = std::find(directions_.begin(), directions_.end(), Direction::reverse) != directions_.end();
}

void ProfileTableStream::begin_profile(std::string_view alignment, std::string_view name) {
  names_ = Profile{std::string(alignment), std::string(name), {}};
  count_ = 0;
  kept_.clear();
  forward_summary_ = RunSummary();
}

void ProfileTableStream::row(const Tangent& tangent, Direction direction, RunSummary& summary) {
  const CheckedTangent checked{tangent, study_case(kind_, entry_speed_, tangent.grade, tangent.length)};
  append_profile_row(rows_, names_, direction, checked);
  summary.add(checked);
  flush_if_full();
}

void ProfileTableStream::flush_if_full() {
  if (rows_.size() < flush_bytes) return;
  write_(rows_);
  rows_.clear();
}

void ProfileTableStream::pvi(const Pvi& pvi) {
  if (count_++ > 0 && forward_) row(tangent_between(last_, pvi, Direction::forward), Direction::forward,
                                    forward_summary_);
  last_ = pvi;
  if (reverse_) {
    const KeptPvi kept{pvi.station, pvi.elevation};
    kept_.append(std::string_view(reinterpret_cast<const char*>(&kept), sizeof kept));
  }
}

void ProfileTableStream::end_profile() {
  if (forward_) summary_.push_back(forward_summary_.line(names_, Direction::forward));
  if (!reverse_) return;
  // Backwards through the kept PVIs, a block at a time.
  RunSummary summary;
  constexpr std::size_t block = 4096;
  std::vector<KeptPvi> pvis(block);
  std::size_t end = kept_.size() / sizeof(KeptPvi);
  bool have_next = false;
  Pvi next;  // the PVI after the one being read, in station order
  while (end > 0) {
    const std::size_t begin = end > block ? end - block : 0;
    kept_.read_at(begin * sizeof(KeptPvi), reinterpret_cast<char*>(pvis.data()),
                  (end - begin) * sizeof(KeptPvi));
    for (std::size_t i = end - begin; i-- > 0;) {
      const Pvi a{pvis[i].station, pvis[i].elevation, {}};
      if (have_next) row(tangent_between(a, next, Direction::reverse), Direction::reverse, summary);
      next = a;
      have_next = true;
    }
    end = begin;
  }
  summary_.push_back(summary.line(names_, Direction::reverse));
}

void ProfileTableStream::finish() {
  if (!rows_.empty()) write_(rows_);
  rows_.clear();
}
