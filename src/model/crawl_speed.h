// The first model stage: which family a highway type selects, the crawl
// speed of the design truck on the grade, and whether the entry speed lies
// far enough above it for a 5 km/h loss to be possible at all.
#ifndef GRADECHECK_MODEL_CRAWL_SPEED_H_
#define GRADECHECK_MODEL_CRAWL_SPEED_H_

#include <string_view>

#include "model/kinds.h"
#include "model/model_math.h"

// Exact, case-sensitive comparison of the field, byte for byte, with "TWO",
// "MULTI" and "FREEWAY", each blank-padded to highway_type_width.
HighwayKind match_highway_type(std::string_view highway_type);

// The crawl speed in km/h, rounded to single precision; zero when
// unrecognised. Fails when its exponential cannot be formed.
Computed<float> crawl_speed_for(HighwayKind kind, float grade);

// Whether entry_speed - 5 (in double, not stored) is below the crawl speed:
// then no 5 km/h loss is possible and the grade counts as level. A NaN on
// either side is not near.
bool entry_near_crawl_speed(float entry_speed, float crawl_speed);

#endif  // GRADECHECK_MODEL_CRAWL_SPEED_H_
