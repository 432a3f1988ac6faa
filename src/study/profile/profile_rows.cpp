/*
 * Turns checked tangents into CSV lines, one call of append per tangent. The constructor fixes
 * what the rows of a run share; append then joins the stations and figures to it in column order.
 * Station texts and recurring floats come from two small caches in the writer, so each view they
 * return is copied out before a later call can overwrite it.
 */
#include "study/profile/profile_rows.h"

#include <bit>
#include <charconv>

#include "study/common/csv.h"
#include "study/common/number_text.h"
#include "study/common/result_names.h"

ProfileRowWriter::ProfileRowWriter(const Profile& names, Direction direction,
                                   const StationStyle& stations)
    : names_(&names),
      stations_(stations),
      plain_(stations.notation == StationNotation::decimal && names.equations.empty()) {
  append_csv_field(prefix_, names.alignment);
  prefix_ += ',';
  append_csv_field(prefix_, names.name);
  prefix_ += ',';
  prefix_ += direction_name(direction);
  prefix_ += ',';
}

std::string_view ProfileRowWriter::station(double internal) {
  for (std::size_t i = 0; i < stations_seen_.size(); ++i) {
    Station& seen = stations_seen_[i];
    // Bit for bit: -0 and 0 are written apart.
    if (seen.known &&
        std::bit_cast<std::uint64_t>(seen.internal) == std::bit_cast<std::uint64_t>(internal)) {
      // A hit also marks the other entry for replacement. With A to B and then B to C, B is found
      // in entry 1 and C replaces A in entry 0.
      older_ = 1 - i;
      return seen.text;
    }
  }
  Station& entry = stations_seen_[older_];
  older_ = 1 - older_;
  entry.internal = internal;
  entry.known = true;
  if (plain_) {
    char text[32];
    entry.text.assign(text, std::to_chars(text, text + sizeof text, internal).ptr);
  } else {
    entry.text = table_station(*names_, internal, stations_);
  }
  return entry.text;
}

std::string_view ProfileRowWriter::recurring(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  // The multiplication spreads the bits and the shift leaves the top 10, an index from 0 to 1023
  // for the 1024 slots. Values that share a slot replace each other.
  Recurring& slot = recurring_[(bits * 2654435761u) >> 22];
  if (slot.length == 0 || slot.bits != bits) {
    slot.bits = bits;
    slot.length =
        static_cast<std::uint8_t>(append_shortest(slot.text.data(), value) - slot.text.data());
  }
  return {slot.text.data(), slot.length};
}

namespace {

char* put(char* at, std::string_view text) {
  for (const char c : text) *at++ = c;
  return at;
}

}  // namespace

void ProfileRowWriter::append(std::string& out, const CheckedTangent& checked) {
  const Tangent& t = checked.tangent;
  out += prefix_;
  out += station(t.from_station);
  out += ',';
  out += station(t.to_station);
  // Then the figures, formed in a buffer and appended at once.
  char figures[6 * (shortest_float_chars + 1) + 64];
  // Room for six floats with a comma each; the other 64 chars take the outcome name, the remaining
  // commas and the line end.
  char* at = figures;
  *at++ = ',';
  at = append_shortest(at, t.grade);
  *at++ = ',';
  at = put(at, recurring(t.length));
  *at++ = ',';
  if (checked.result.crawl_speed) at = append_shortest(at, *checked.result.crawl_speed);
  *at++ = ',';
  if (checked.result.critical_length) at = put(at, recurring(*checked.result.critical_length));
  *at++ = ',';
  at = put(at, outcome_name(checked.result.outcome));
  const std::optional<CarriedSpeed>& carried = checked.carried;
  if (!carried) {
    *at++ = '\n';
    out.append(figures, at);
    return;
  }
  *at++ = ',';
  at = append_shortest(at, carried->speed_in);
  *at++ = ',';
  if (carried->speed_out) at = append_shortest(at, *carried->speed_out);
  *at++ = ',';
  out.append(figures, at);
  // This may replace the from station, the older entry, but leaves the to station for the next
  // row.
  if (carried->critical_station) out += station(*carried->critical_station);
  out += ',';
  out += chain_link_name(carried->link);
  out += '\n';
}
