// A cell is read exactly: the type word as the model compares it, the
// numbers in plain notation only, and the first fault is the message.
#include "study/common/case_cells.h"

#include <string>

#include "model/crawl_speed.h"
#include "study/common/message_text.h"
#include "study/common/number_text.h"

std::optional<HighwayKind> parse_highway_type(std::string_view text) {
  // The model compares the blank-padded field; a blank at the end (or a
  // value too long for the field) is not the exact word.
  if (text.empty() || text.size() > highway_type_width || text.back() == ' ') return std::nullopt;
  std::string field(text);
  field.resize(highway_type_width, ' ');
  const HighwayKind kind = match_highway_type(field);
  if (kind == HighwayKind::unrecognised) return std::nullopt;
  return kind;
}

std::optional<HighwayKind> read_type(std::string_view name, std::string_view text,
                                     std::string& message) {
  const std::optional<HighwayKind> kind = parse_highway_type(text);
  if (!kind)
    message = std::string(name) + " " + quoted_for_message(text) + " is not TWO, MULTI or FREEWAY";
  return kind;
}

std::optional<float> read_number(std::string_view name, std::string_view text, std::string& message,
                                 NumberMemo* memo) {
  NumberText number;
  if (memo == nullptr) {
    number = parse_number_text(text);
  } else if (const std::optional<NumberText> short_decimal = parse_short_decimal(text)) {
    number = *short_decimal;
  } else {
    number = memo->parse(text);
  }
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
