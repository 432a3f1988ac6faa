/*
 * Passes an internal station through the profile's equations first and only then converts or
 * rounds it, so both act on the station the plans show. The two entry points share the plus form
 * and differ only in how they write decimals.
 */
#include "study/profile/station_text.h"

#include "study/common/number_text.h"
#include "study/profile/plus_notation.h"

namespace {

std::string as_plus(const Profile& profile, double internal, LengthUnit unit) {
  return plus_text(from_metres(plan_station(profile.equations, internal), unit), unit);
}

}  // namespace

std::string table_station(const Profile& profile, double internal, const StationStyle& style) {
  if (style.notation == StationNotation::plus) return as_plus(profile, internal, style.unit);
  return decimal_text(plan_station(profile.equations, internal));
}

std::string short_station(const Profile& profile, double internal, const StationStyle& style) {
  if (style.notation == StationNotation::plus) return as_plus(profile, internal, style.unit);
  return rounded_text(plan_station(profile.equations, internal));
}
