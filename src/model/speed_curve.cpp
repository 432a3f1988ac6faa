// Placeholder until the model lands.
#include "model/speed_curve.h"

SpeedCurve speed_curve_for(HighwayKind, float) { return {}; }
