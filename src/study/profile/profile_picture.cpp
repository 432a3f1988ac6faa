// A tangent wide enough for a label takes a twelfth of its plot or more,
// so only a handful can be wide at once; the others are let go as the
// profile grows, and the picture draws only those wide on its page.
#include "study/profile/profile_picture.h"

#include <algorithm>
#include <cmath>

namespace {

ThinnedPoints::Kept earlier(const ThinnedPoints::Kept& a, const ThinnedPoints::Kept& b) {
  return a.order <= b.order ? a : b;
}

}  // namespace

std::size_t ThinnedPoints::bin_of(double x) const {
  const double offset = std::fabs(x - origin_);
  if (width_ == 0) return 0;
  const double bin = std::floor(offset / width_);
  return bin >= double(bin_count) ? bin_count : static_cast<std::size_t>(bin);
}

void ThinnedPoints::widen() {
  for (std::size_t i = 0; i < bin_count / 2; ++i) {
    const Bin a = bins_[2 * i];
    const Bin b = bins_[2 * i + 1];
    Bin& merged = bins_[i];
    if (!a.used || !b.used) {
      merged = a.used ? a : b;
      continue;
    }
    merged.used = true;
    merged.first = a.first;
    merged.last = b.last;
    merged.low = b.low.at.y < a.low.at.y ? b.low : a.low;
    merged.high = b.high.at.y > a.high.at.y ? b.high : a.high;
    merged.largest_step =
        std::max({a.largest_step, b.largest_step, std::fabs(b.first.at.y - a.last.at.y)});
    merged.count = a.count + b.count;
  }
  std::fill(bins_.begin() + bin_count / 2, bins_.end(), Bin());
  width_ *= 2;
}

void ThinnedPoints::add(svg::Point at, std::uint64_t order) {
  if (!started_) {
    started_ = true;
    origin_ = at.x;
    bins_.assign(bin_count, Bin());
  }
  // The first step sets the bins a thousandth of it wide or so; they widen
  // as the points go further, so the whole run always spans a thousand
  // bins or more.
  if (width_ == 0 && at.x != origin_) width_ = std::fabs(at.x - origin_) / 1024;
  std::size_t bin = bin_of(at.x);
  while (bin >= bin_count) {
    widen();
    bin = bin_of(at.x);
  }
  const Kept kept{at, order};
  Bin& b = bins_[bin];
  if (!b.used) {
    b = Bin{true, kept, kept, kept, kept, 0, 1};
  } else {
    if (at.y < b.low.at.y) b.low = kept;
    if (at.y > b.high.at.y) b.high = kept;
    b.last = kept;
    b.largest_step = std::max(b.largest_step, std::fabs(at.y - previous_.at.y));
    ++b.count;
  }
  previous_ = kept;
}

std::vector<ThinnedPoints::Piece> ThinnedPoints::pieces() const {
  std::vector<Piece> pieces;
  for (const Bin& b : bins_) {
    if (!b.used) continue;
    Piece piece{{b.first}, b.largest_step, b.count};
    const Kept middle[] = {earlier(b.low, b.high), b.low.order <= b.high.order ? b.high : b.low,
                           b.last};
    for (const Kept& k : middle)
      if (k.order != piece.points.back().order) piece.points.push_back(k);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

std::vector<Stretch> joined_stretches(const std::vector<Stretch>& stretches, double width) {
  std::vector<Stretch> joined;
  for (const Stretch& stretch : stretches) {
    if (!joined.empty() && std::fabs(joined.back().second.x - stretch.first.x) <= width)
      joined.back().second = stretch.second;
    else
      joined.push_back(stretch);
  }
  return joined;
}

svg::Point point_along(const Tangent& tangent, double distance) {
  const double run = std::fabs(tangent.to_station - tangent.from_station);
  const double share = run > 0 ? distance / run : 0;
  const double sign = tangent.to_station >= tangent.from_station ? 1 : -1;
  return {tangent.from_station + sign * distance,
          tangent.from_elevation + (tangent.to_elevation - tangent.from_elevation) * share};
}

void ProfilePicture::begin_profile(const Profile& heading) {
  PictureProfile profile;
  profile.heading = heading;
  profile.heading.pvis.clear();
  profiles_.push_back(std::move(profile));
}

void ProfilePicture::pvi(const Pvi& pvi) {
  PictureProfile& p = profiles_.back();
  if (p.pvi_count++ == 0) {
    p.low_station = pvi.station;
    p.low_elevation = p.high_elevation = pvi.elevation;
  }
  p.high_station = pvi.station;
  p.low_elevation = std::min(p.low_elevation, pvi.elevation);
  p.high_elevation = std::max(p.high_elevation, pvi.elevation);
  if (p.dense) {
    p.line.add({pvi.station, pvi.elevation}, p.pvi_count);
    return;
  }
  p.heading.pvis.push_back(pvi);
  if (p.pvi_count > picture_dense_points) thin();
}

void ProfilePicture::thin() {
  PictureProfile& p = profiles_.back();
  p.dense = true;
  std::uint64_t order = 0;
  for (const Pvi& pvi : p.heading.pvis) p.line.add({pvi.station, pvi.elevation}, ++order);
  std::vector<Pvi>().swap(p.heading.pvis);
  for (PictureRun& run : p.runs) {
    std::vector<CheckedTangent> whole;
    whole.swap(run.not_level);
    run.count = 0;
    for (const CheckedTangent& checked : whole) thin_tangent(run, checked);
  }
}

void ProfilePicture::begin_run(Direction direction) {
  profiles_.back().runs.push_back(PictureRun{direction, {}, {}, {}, {}, 0});
}

void ProfilePicture::tangent(const CheckedTangent& checked) {
  if (checked.result.outcome != CaseOutcome::not_level) return;
  PictureProfile& p = profiles_.back();
  PictureRun& run = p.runs.back();
  if (p.dense) return thin_tangent(run, checked);
  ++run.count;
  run.not_level.push_back(checked);
}

void ProfilePicture::thin_tangent(PictureRun& run, const CheckedTangent& checked) {
  const PictureProfile& p = profiles_.back();
  const Tangent& t = checked.tangent;
  const std::uint64_t order = ++run.count;
  // Successive tangents not level are one stretch, and so are two with a
  // gap narrower than a bin between them: it would not show.
  const svg::Point from{t.from_station, t.from_elevation}, to{t.to_station, t.to_elevation};
  // Joined as the bins widen, so they stay about as many as the bins;
  // gaps closed now would be closed at the end as well, when the bins are
  // widest, so the picture does not depend on when this happens.
  const double joined = p.line.bin_width();
  if (!run.stretches.empty() && std::fabs(run.stretches.back().second.x - from.x) <= joined)
    run.stretches.back().second = to;
  else
    run.stretches.push_back({from, to});
  if (run.stretches.size() > 4 * picture_dense_points)
    run.stretches = joined_stretches(run.stretches, joined);
  run.ticks.add(point_along(t, t.measured_from + *checked.result.critical_length), order);
  // Wide enough for a label on a plot of the profile so far, which is no
  // wider than the whole: else never.
  const double extent = p.high_station - p.low_station;
  const auto may_be_wide = [extent](const CheckedTangent& c) {
    const Tangent& w = c.tangent;
    return std::fabs(w.to_station - w.from_station) * picture_plot_width >
           picture_label_pixels * extent;
  };
  if (may_be_wide(checked)) run.wide.push_back({order, checked});
  if (run.wide.size() > 64)
    std::erase_if(run.wide, [&](const auto& kept) { return !may_be_wide(kept.second); });
}

ProfilePicture picture_of(const std::vector<ProfileRun>& runs) {
  ProfilePicture picture;
  const Profile* current = nullptr;
  for (const ProfileRun& run : runs) {
    if (run.profile != current) {
      current = run.profile;
      picture.begin_profile(*current);
      for (const Pvi& pvi : current->pvis) picture.pvi(pvi);
    }
    picture.begin_run(run.direction);
    for (const CheckedTangent& checked : run.tangents) picture.tangent(checked);
  }
  return picture;
}
