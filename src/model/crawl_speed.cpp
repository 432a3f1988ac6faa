// Placeholder until the model lands.
#include "model/crawl_speed.h"

#include "run/ending.h"

HighwayKind match_highway_type(const std::array<char, GradeCase::type_width>&) {
  return HighwayKind::unrecognised;
}
float crawl_speed_for(HighwayKind, float) { return 0; }
void check_crawl_margin(const GradeCase&, float, ReportWriter&) {}
