// Fuzz target: any bytes as XML fed to expat in pieces of varied size must
// give the very events, in order and with the same places, and the same
// profiles or problem, as the same bytes fed whole. Character data split
// by a piece's end is joined before it is compared, as consumers join it;
// in malformed XML the character data just before the fault may be cut
// where the piece ended, so that last stretch is left out there.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "split_source.h"
#include "study/profile/expat_xml.h"
#include "study/profile/landxml_profiles.h"

namespace {

std::string place_text(TextPlace place) {
  return std::to_string(place.line) + ":" + std::to_string(place.column);
}

// Every event as an entry. Text is wanted only at odd depths, so the source
// turns its text handler on and off as it would for a real consumer.
class EventLog : public XmlEvents {
 public:
  void start_element(std::string_view name, std::span<const XmlAttribute> attributes,
                     TextPlace place) override {
    std::string entry = "<" + std::string(name) + "@" + place_text(place);
    for (const XmlAttribute& a : attributes)
      entry += " " + std::string(a.name) + "=" + std::string(a.value);
    log.push_back(std::move(entry));
    ++depth_;
    in_text_ = false;
  }
  void end_element(std::string_view name, TextPlace place) override {
    log.push_back(">" + std::string(name) + "@" + place_text(place));
    --depth_;
    in_text_ = false;
  }
  void text(std::string_view chars, TextPlace place) override {
    if (!in_text_) log.push_back("text@" + place_text(place) + " ");
    in_text_ = true;
    log.back() += chars;
  }
  bool wants_text() const override { return depth_ % 2 == 1; }
  bool stopped() const override { return false; }

  // The stretch of text after the last element event, when there is one.
  void drop_last_text() {
    if (in_text_) log.pop_back();
    in_text_ = false;
  }

  std::vector<std::string> log;

 private:
  int depth_ = 0;
  bool in_text_ = false;
};

std::string problem_text(const std::optional<InputProblem>& problem) {
  if (!problem) return "none";
  return (problem->place ? place_text(*problem->place) : "-") + " " + problem->message;
}

// expat's verdict on malformed XML may come at another token when the
// bytes after a fault arrive later (junk after the root found before the
// token that is not XML): malformed it is, either way, and the events
// before it are the same as far as both went.
bool malformed(const std::string& problem) {
  return problem.find(" malformed XML: ") != std::string::npos;
}

bool is_prefix(const std::vector<std::string>& shorter, const std::vector<std::string>& longer) {
  return shorter.size() <= longer.size() &&
         std::equal(shorter.begin(), shorter.end(), longer.begin());
}

std::string profiles_text(const std::vector<Profile>& profiles) {
  std::string text;
  for (const Profile& profile : profiles) {
    text += profile.alignment + "/" + profile.name + "\n";
    for (const Pvi& pvi : profile.pvis)
      text += std::to_string(pvi.station) + " " + std::to_string(pvi.elevation) + " " +
              place_text(pvi.place) + "\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  EventLog whole_events;
  ByteSource whole = ByteSource::of(bytes);
  const std::string whole_problem = problem_text(read_xml(whole, whole_events));
  EventLog split_events;
  ByteSource split = split_source(bytes);
  const std::string split_problem = problem_text(read_xml(split, split_events));
  if (whole_problem != "none") {
    whole_events.drop_last_text();
    split_events.drop_last_text();
  }
  if (!malformed(whole_problem) || !malformed(split_problem)) {
    if (whole_problem != split_problem || whole_events.log != split_events.log) std::abort();
  } else if (!is_prefix(whole_events.log, split_events.log) &&
             !is_prefix(split_events.log, whole_events.log)) {
    std::abort();
  }

  ProfileCollector whole_profiles;
  ByteSource whole_again = ByteSource::of(bytes);
  const LandXmlRead whole_read = read_landxml(whole_again, {}, whole_profiles);
  ProfileCollector split_profiles;
  ByteSource split_again = split_source(bytes);
  const LandXmlRead split_read = read_landxml(split_again, {}, split_profiles);
  const std::string whole_read_problem = problem_text(whole_read.problem);
  const std::string split_read_problem = problem_text(split_read.problem);
  if (malformed(whole_read_problem) && malformed(split_read_problem)) return 0;
  if (whole_read_problem != split_read_problem || whole_read.unit != split_read.unit ||
      (!whole_read.problem &&
       profiles_text(whole_profiles.profiles) != profiles_text(split_profiles.profiles)))
    std::abort();
  return 0;
}
