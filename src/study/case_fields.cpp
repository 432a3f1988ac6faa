#include "study/case_fields.h"

#include <cstdio>
#include <string>

#include "model/crawl_speed.h"
#include "report/format_fixed.h"
#include "study/number_text.h"

std::optional<HighwayKind> parse_highway_type(std::string_view text) {
  // The model compares the blank-padded field; a blank at the end (or a
  // value too long for the field) is not the exact word.
  if (text.empty() || text.size() > highway_type_width || text.back() == ' ')
    return std::nullopt;
  std::string field(text);
  field.resize(highway_type_width, ' ');
  const HighwayKind kind = match_highway_type(field);
  if (kind == HighwayKind::unrecognised) return std::nullopt;
  return kind;
}

std::string_view kind_name(HighwayKind kind) {
  switch (kind) {
    case HighwayKind::two_lane: return "two_lane";
    case HighwayKind::multilane: return "multilane";
    case HighwayKind::freeway: return "freeway";
    case HighwayKind::unrecognised: break;
  }
  return "";
}

std::string_view outcome_name(CaseOutcome outcome) {
  switch (outcome) {
    case CaseOutcome::not_level: return "not_level";
    case CaseOutcome::level: return "level";
    case CaseOutcome::near_crawl_speed: return "near_crawl_speed";
    case CaseOutcome::no_solution_r1: return "no_solution_r1";
    case CaseOutcome::no_solution_r2: return "no_solution_r2";
    case CaseOutcome::math_failure: break;
  }
  return "math_failure";
}

std::string math_failure_text(MathFailure failure) {
  return std::string(function_name(failure.function)) + ": " +
         std::string(kind_word(failure.kind));
}

std::string report_figure(float value, int decimals) {
  // Wide enough for any finite float with its decimals.
  const std::string field = format_fixed(value, 60, decimals);
  return field.substr(field.find_first_not_of(' '));
}

std::string_view kind_description(HighwayKind kind) {
  switch (kind) {
    case HighwayKind::two_lane: return "two-lane highway";
    case HighwayKind::multilane: return "multilane highway";
    case HighwayKind::freeway: return "freeway";
    case HighwayKind::unrecognised: break;
  }
  return "";
}

std::string quoted_for_message(std::string_view text) {
  constexpr std::size_t shown = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  if (text.size() > shown) out += "...";
  return out;
}

std::optional<HighwayKind> read_type(std::string_view name, std::string_view text,
                                     std::string& message) {
  const std::optional<HighwayKind> kind = parse_highway_type(text);
  if (!kind)
    message = std::string(name) + " " + quoted_for_message(text) +
              " is not TWO, MULTI or FREEWAY";
  return kind;
}

std::optional<float> read_number(std::string_view name, std::string_view text,
                                 std::string& message, NumberMemo* memo) {
  const NumberText number = memo ? memo->parse(text) : parse_number_text(text);
  switch (number.status) {
    case NumberTextStatus::ok:
      return number.value;
    case NumberTextStatus::not_a_number:
      message = std::string(name) + " " + quoted_for_message(text) + " is not a number";
      break;
    case NumberTextStatus::out_of_range:
      message = std::string(name) + " " + quoted_for_message(text) +
                " is out of range for single precision";
      break;
  }
  return std::nullopt;
}
