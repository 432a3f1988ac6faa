// Both feet are defined exactly in metres. The survey foot's 1200/3937 has
// no exact double, so the product comes first and one division last: a
// whole number of survey feet that is a multiple of 3937 lands on a whole
// number of metres.
#include "study/profile/length_unit.h"

double to_metres(double value, LengthUnit unit) {
  switch (unit) {
    case LengthUnit::metre:
      return value;
    case LengthUnit::us_survey_foot:
      return value * 1200.0 / 3937.0;
    case LengthUnit::international_foot:
      return value * 0.3048;
  }
  return value;
}

double from_metres(double metres, LengthUnit unit) {
  switch (unit) {
    case LengthUnit::metre:
      return metres;
    case LengthUnit::us_survey_foot:
      return metres * 3937.0 / 1200.0;
    case LengthUnit::international_foot:
      return metres / 0.3048;
  }
  return metres;
}

std::string_view unit_name(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::metre:
      return "metres";
    case LengthUnit::us_survey_foot:
      return "US survey feet";
    case LengthUnit::international_foot:
      return "international feet";
  }
  return "metres";
}
