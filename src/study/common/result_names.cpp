// Switches over every enumerator, so a new kind or outcome without a name
// is a compiler warning.
#include "study/common/result_names.h"

#include <string>

#include "model/model_math.h"

// Maps the model's enumerators to fixed words, with no shared state, so calls may come in any
// order. The switch functions return views of string literals, valid for the whole run, while
// math_failure_text joins two words into a string of its own. An enumerator that breaks out of its
// switch takes the return after it, as does a value outside the enumeration.
std::string_view kind_name(HighwayKind kind) {
  switch (kind) {
    case HighwayKind::two_lane:
      return "two_lane";
    case HighwayKind::multilane:
      return "multilane";
    case HighwayKind::freeway:
      return "freeway";
    case HighwayKind::unrecognised:
      break;
  }
  return "";
}

std::string_view outcome_name(CaseOutcome outcome) {
  switch (outcome) {
    case CaseOutcome::not_level:
      return "not_level";
    case CaseOutcome::level:
      return "level";
    case CaseOutcome::near_crawl_speed:
      return "near_crawl_speed";
    case CaseOutcome::no_solution_r1:
      return "no_solution_r1";
    case CaseOutcome::no_solution_r2:
      return "no_solution_r2";
    case CaseOutcome::downgrade:
      return "downgrade";
    // Leaves the name to the final return, so a value that matches no case also reads as
    // math_failure.
    case CaseOutcome::math_failure:
      break;
  }
  return "math_failure";
}

std::string math_failure_text(MathFailure failure) {
  return std::string(function_name(failure.function)) + ": " + std::string(kind_word(failure.kind));
}

std::string_view kind_description(HighwayKind kind) {
  switch (kind) {
    case HighwayKind::two_lane:
      return "two-lane highway";
    case HighwayKind::multilane:
      return "multilane highway";
    case HighwayKind::freeway:
      return "freeway";
    case HighwayKind::unrecognised:
      break;
  }
  return "";
}
