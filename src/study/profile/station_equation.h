// Station equations: where the stationing shown on the plans jumps (a
// chainage that restarts each kilometre, a realigned stretch) while the
// distance along the alignment runs on. Grades and lengths come from the
// internal stations; only what is written changes.
#ifndef GRADECHECK_STUDY_PROFILE_STATION_EQUATION_H_
#define GRADECHECK_STUDY_PROFILE_STATION_EQUATION_H_

#include <span>

struct StationEquation {
  double internal = 0;  // m, the continuous station where the equation stands
  double ahead = 0;     // m, the station the plans show from there on
};

// The station the plans show for internal station `internal`: internal −
// equation.internal + equation.ahead for the last equation at or before
// it (in the order of increasing internal station), else `internal` as it
// is. `equations` must be sorted by internal station.
double plan_station(std::span<const StationEquation> equations, double internal);

#endif  // GRADECHECK_STUDY_PROFILE_STATION_EQUATION_H_
