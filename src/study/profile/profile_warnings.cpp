// A PVI before the alignment's start is known at the first PVI, but said
// after the overlaps, with the one past its end: the lines about the
// alignment come last.
#include "study/profile/profile_warnings.h"

#include "study/common/number_text.h"

WarningCheck::WarningCheck(const Profile& heading, StationWriter station, Say say)
    : heading_(heading), station_(std::move(station)), say_(std::move(say)) {}

// Compares each PVI with the one before, kept in last_, so the list itself is not needed. The
// index of this PVI, counted from zero, is also the number of the previous one counted from one,
// which is why the message prints i and i + 1.
void WarningCheck::add(const Pvi& pvi) {
  const std::size_t i = count_++;
  if (i == 0) {
    first_station_ = pvi.station;
  } else {
    const double run = pvi.station - last_.station;
    const double curves = last_.curve_after + pvi.curve_before;
    // With 60 m of curve after the last PVI and 50 m before this one, 110 m on a 100 m tangent is
    // reported; curves that just meet, 50 m and 50 m, are not.
    if (curves > run)
      say_(profile_label(heading_) + ": the vertical curves at PVI " + std::to_string(i) +
           " (station " + station_(last_.station) + ") and PVI " + std::to_string(i + 1) +
           " (station " + station_(pvi.station) + ") overlap: " + rounded_text(curves) +
           " m of curve on a tangent of " + rounded_text(run) + " m");
  }
  last_ = pvi;
}

void WarningCheck::finish() {
  // Without a PVI first_station_ is empty and must not be dereferenced below.
  if (count_ == 0) return;
  if (heading_.alignment_start && *first_station_ < *heading_.alignment_start)
    say_(profile_label(heading_) + ": PVI 1 at station " + station_(*first_station_) +
         " lies before the start of its alignment at " + station_(*heading_.alignment_start));
  if (heading_.alignment_end && last_.station > *heading_.alignment_end)
    say_(profile_label(heading_) + ": PVI " + std::to_string(count_) + " at station " +
         station_(last_.station) + " lies past the end of its alignment at " +
         station_(*heading_.alignment_end));
}

std::vector<std::string> profile_warnings(const Profile& profile, const StationWriter& station) {
  std::vector<std::string> lines;
  WarningCheck check(profile, station,
                     [&lines](const std::string& line) { lines.push_back(line); });
  for (const Pvi& pvi : profile.pvis) check.add(pvi);
  check.finish();
  return lines;
}

WarningSink::WarningSink(ProfileSink& next, StationNotation notation, WarningCheck::Say say)
    : next_(next), notation_(notation), say_(std::move(say)) {}

void WarningSink::begin_profile(const Profile& heading) {
  check_.reset();
  heading_ = heading;
  heading_.pvis.clear();
  const StationStyle style{notation_, heading_.unit};
  // The check keeps a reference to heading_ and its station writer captures this, so the sink must
  // stay in place while a profile is open.
  check_.emplace(
      heading_, [this, style](double internal) { return short_station(heading_, internal, style); },
      say_);
  next_.begin_profile(heading);
}

void WarningSink::pvi(const Pvi& pvi) {
  // Needs begin_profile first, which fills check_. An overlap is said before next_ receives the
  // PVI that completes it.
  check_->add(pvi);
  next_.pvi(pvi);
}

void WarningSink::end_profile() {
  check_->finish();
  next_.end_profile();
}
