// Fuzz target: any bytes as a CSV profile read in pieces of varied size
// must give the same PVIs, places included, or the same problem, as the
// same bytes read whole; and a problem points inside the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "split_source.h"
#include "study/profile/profile_csv.h"

namespace {

struct Read {
  std::optional<InputProblem> problem;
  std::vector<Profile> profiles;
};

Read read(ByteSource source) {
  ProfileCollector collector;
  Read out;
  out.problem = read_csv_profile(source, collector);
  out.profiles = std::move(collector.profiles);
  return out;
}

bool same_place(const std::optional<TextPlace>& a, const std::optional<TextPlace>& b) {
  return a.has_value() == b.has_value() && (!a || (a->line == b->line && a->column == b->column));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Read whole = read(ByteSource::of(bytes));
  const Read split = read(split_source(bytes));
  if (whole.problem.has_value() != split.problem.has_value()) std::abort();
  if (whole.problem) {
    if (whole.problem->message != split.problem->message ||
        !same_place(whole.problem->place, split.problem->place) ||
        (whole.problem->place &&
         (whole.problem->place->line == 0 || whole.problem->place->line > size + 1)))
      std::abort();
    return 0;
  }
  if (whole.profiles.size() != split.profiles.size()) std::abort();
  for (std::size_t p = 0; p < whole.profiles.size(); ++p) {
    const std::vector<Pvi>& a = whole.profiles[p].pvis;
    const std::vector<Pvi>& b = split.profiles[p].pvis;
    if (a.size() != b.size()) std::abort();
    for (std::size_t i = 0; i < a.size(); ++i)
      // Compared as bits: a NaN read from the text is the same NaN.
      if (std::memcmp(&a[i].station, &b[i].station, sizeof(double)) != 0 ||
          std::memcmp(&a[i].elevation, &b[i].elevation, sizeof(double)) != 0 ||
          !same_place(a[i].place, b[i].place))
        std::abort();
  }
  return 0;
}
