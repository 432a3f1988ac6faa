/*
 * Scans the sorted equations for the last one reached: with station 1000 shown as 0 ahead,
 * internal 1250 becomes 250.
 */
#include "study/profile/station_equation.h"

double plan_station(std::span<const StationEquation> equations, double internal) {
  const StationEquation* last = nullptr;
  for (const StationEquation& equation : equations) {
    // Written as a negation so that a NaN ends the scan too.
    if (!(equation.internal <= internal)) break;
    last = &equation;
  }
  if (last == nullptr) return internal;
  return internal - last->internal + last->ahead;
}
