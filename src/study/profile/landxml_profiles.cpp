// LandXML through pugixml, which loads no DTD and resolves no external
// entity. The parse is made in place, since a copy of a large file and its
// pages cost more than the parse itself. Only the known path is walked
// (LandXML > Alignments > Alignment > Profile > ProfAlign), never the whole
// tree, so a file full of surfaces and cross sections costs little more
// than its parse. Names are compared without their namespace prefix.
#include "study/profile/landxml_profiles.h"

#include <pugixml.hpp>

#include <algorithm>

#include "study/common/message_text.h"
#include "study/common/number_text.h"

namespace {

std::string_view local_name(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool is_element(const pugi::xml_node& node, std::string_view name) {
  return node.type() == pugi::node_element && local_name(node) == name;
}

pugi::xml_node first_child(const pugi::xml_node& parent, std::string_view name) {
  for (const pugi::xml_node child : parent.children())
    if (is_element(child, name)) return child;
  return {};
}

// The element's '<', when pugixml still knows where the element was.
std::optional<std::size_t> offset_of(const pugi::xml_node& node) {
  const std::ptrdiff_t at = node.offset_debug();
  if (at <= 0) return std::nullopt;
  return static_cast<std::size_t>(at - 1);
}

InputProblem problem_at(const pugi::xml_node& node, std::string message) {
  return InputProblem{offset_of(node), std::move(message)};
}

// All the element's character data. The parse keeps the first piece in the
// element itself; a comment or a CDATA section may cut the rest into
// pieces of their own.
std::string_view text_of(const pugi::xml_node& node, std::string& joined) {
  const std::string_view embedded = node.value();
  if (!node.first_child()) return embedded;
  joined.assign(embedded);
  for (const pugi::xml_node child : node.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) joined += child.value();
  return joined;
}

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Up to `limit` words of `text`, split at XML white space; the count of all.
std::size_t split_words(std::string_view text, std::string_view* words, std::size_t limit) {
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_xml_space(text[i])) ++i;
    if (i == text.size()) break;
    const std::size_t start = i;
    while (i < text.size() && !is_xml_space(text[i])) ++i;
    if (count < limit) words[count] = text.substr(start, i - start);
    ++count;
  }
  return count;
}

std::optional<InputProblem> read_unit(const pugi::xml_node& root, LengthUnit& unit) {
  const pugi::xml_node units = first_child(root, "Units");
  if (!units)
    return problem_at(root, "no Units element: the unit of the stations and elevations is unknown");
  const pugi::xml_node metric = first_child(units, "Metric");
  const pugi::xml_node imperial = first_child(units, "Imperial");
  if (metric && imperial) return problem_at(units, "Units gives both Metric and Imperial units");
  if (!metric && !imperial) return problem_at(units, "Units gives neither Metric nor Imperial units");
  const pugi::xml_node system = metric ? metric : imperial;
  const std::string_view linear = system.attribute("linearUnit").value();
  if (metric && linear == "meter") {
    unit = LengthUnit::metre;
  } else if (imperial && linear == "USSurveyFoot") {
    unit = LengthUnit::us_survey_foot;
  } else if (imperial && linear == "foot") {
    unit = LengthUnit::international_foot;
  } else {
    return problem_at(system, "linear unit " + quoted_for_message(linear) +
                                  " is not one gradestudy reads (meter, USSurveyFoot or foot)");
  }
  return std::nullopt;
}

// The element types of a ProfAlign that carry a PVI; a curve written empty,
// right after the PVI it belongs to, carries none.
bool holds_pvi(const pugi::xml_node& node) {
  return is_element(node, "PVI") || is_element(node, "ParaCurve") ||
         is_element(node, "UnsymParaCurve") || is_element(node, "CircCurve");
}

std::optional<InputProblem> read_pvis(const pugi::xml_node& prof_align, LengthUnit unit,
                                      Profile& profile) {
  std::string joined;
  for (const pugi::xml_node node : prof_align.children()) {
    if (!holds_pvi(node)) continue;
    const std::string_view text = text_of(node, joined);
    std::string_view words[2];
    const std::size_t count = split_words(text, words, 2);
    const bool is_pvi = is_element(node, "PVI");
    if (count == 0 && !is_pvi) continue;
    const auto refuse = [&](const std::string& what) {
      return problem_at(node, pvi_label(profile, profile.pvis.size()) + ": " + what);
    };
    if (count != 2) return refuse(quoted_for_message(text) + " is not a station and an elevation");
    const std::optional<double> station = parse_decimal(words[0]);
    if (!station) return refuse("station " + quoted_for_message(words[0]) + " is not a number");
    const std::optional<double> elevation = parse_decimal(words[1]);
    if (!elevation) return refuse("elevation " + quoted_for_message(words[1]) + " is not a number");
    profile.pvis.push_back(Pvi{to_metres(*station, unit), to_metres(*elevation, unit),
                               offset_of(node).value_or(0)});
  }
  return std::nullopt;
}

std::string lower_first(const char* text) {
  std::string lowered = text;
  if (!lowered.empty() && lowered[0] >= 'A' && lowered[0] <= 'Z') lowered[0] = char(lowered[0] - 'A' + 'a');
  return lowered;
}

// Walks the alignments, taking what the choice picks.
class ProfileWalk {
 public:
  ProfileWalk(const ProfileChoice& choice, LengthUnit unit, LandXmlProfiles& out)
      : choice_(choice), unit_(unit), out_(out) {}

  std::optional<InputProblem> alignment(const pugi::xml_node& alignment) {
    const std::string name = alignment.attribute("name").value();
    bool has_prof_align = false;
    for (const pugi::xml_node profile : alignment.children())
      if (is_element(profile, "Profile") && first_child(profile, "ProfAlign")) has_prof_align = true;
    any_prof_align_ = any_prof_align_ || has_prof_align;
    if (choice_.alignment && *choice_.alignment != name) return std::nullopt;
    alignment_found_ = true;
    const pugi::xml_node equation = first_child(alignment, "StaEquation");
    for (const pugi::xml_node profile : alignment.children()) {
      if (!is_element(profile, "Profile")) continue;
      for (const pugi::xml_node prof_align : profile.children()) {
        if (!is_element(prof_align, "ProfAlign")) continue;
        std::string profile_name = prof_align.attribute("name").value();
        if (profile_name.empty()) profile_name = profile.attribute("name").value();
        if (choice_.profile && *choice_.profile != profile_name) continue;
        // Stations jump at an equation; a grade across the jump would be
        // made of two stationings. Not read at all, rather than misread.
        if (equation)
          return problem_at(equation, "alignment " + quoted_for_message(name) +
                                          " has station equations (StaEquation), which gradestudy "
                                          "profile does not follow; choose another alignment with "
                                          "--alignment");
        Profile read{name, profile_name, {}};
        if (auto problem = read_pvis(prof_align, unit_, read)) return problem;
        out_.profiles.push_back(std::move(read));
      }
    }
    return std::nullopt;
  }

  // The complaint when the choice took nothing.
  std::optional<InputProblem> nothing_taken() const {
    if (!out_.profiles.empty()) return std::nullopt;
    std::string message = "alignment " + quoted_for_message(choice_.alignment.value_or("")) +
                          " has no ProfAlign";
    if (!any_prof_align_)
      message = "no ProfAlign (design profile) in this LandXML file";
    else if (!alignment_found_)
      message = "no alignment named " + quoted_for_message(*choice_.alignment);
    else if (choice_.profile && choice_.alignment)
      message = "alignment " + quoted_for_message(*choice_.alignment) + " has no ProfAlign named " +
                quoted_for_message(*choice_.profile);
    else if (choice_.profile)
      message = "no ProfAlign named " + quoted_for_message(*choice_.profile);
    return InputProblem{std::nullopt, message};
  }

 private:
  const ProfileChoice& choice_;
  LengthUnit unit_;
  LandXmlProfiles& out_;
  bool any_prof_align_ = false;
  bool alignment_found_ = false;
};

// Character data in the element that holds it, not in a node of its own:
// half the nodes for a file of surface points. No end-of-line
// normalisation of character data, whose numbers are split at any white
// space.
constexpr unsigned parse_options =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute | pugi::parse_embed_pcdata;

}  // namespace

LandXmlProfiles read_landxml_profiles(std::span<char> bytes, const ProfileChoice& choice) {
  LandXmlProfiles out;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer_inplace(bytes.data(), bytes.size(), parse_options, pugi::encoding_utf8);
  if (!parsed) {
    // At the end of the input pugixml may point one past it.
    const std::size_t offset = std::min(static_cast<std::size_t>(parsed.offset), bytes.size());
    out.problem = InputProblem{offset, "malformed XML: " + lower_first(parsed.description())};
    return out;
  }
  const pugi::xml_node root = document.document_element();
  if (!is_element(root, "LandXML")) {
    out.problem = problem_at(root, "not a LandXML file: its root element is " +
                                       quoted_for_message(root.name()));
    return out;
  }
  if (auto problem = read_unit(root, out.unit)) {
    out.problem = std::move(problem);
    return out;
  }
  ProfileWalk walk(choice, out.unit, out);
  for (const pugi::xml_node alignments : root.children()) {
    if (!is_element(alignments, "Alignments")) continue;
    for (const pugi::xml_node alignment : alignments.children()) {
      if (!is_element(alignment, "Alignment")) continue;
      if (auto problem = walk.alignment(alignment)) {
        out.problem = std::move(problem);
        out.profiles.clear();
        return out;
      }
    }
  }
  out.problem = walk.nothing_taken();
  return out;
}
