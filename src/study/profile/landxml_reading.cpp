// The walk keeps one entry per element on the path to the profiles and
// only a count for the elements it passes by, so a file of any size and
// shape costs the same few bytes of state.
#include "study/profile/landxml_reading.h"

#include <algorithm>

#include "study/common/message_text.h"
#include "study/common/number_text.h"

namespace {

// Cuts after the last colon, so "lx:Alignment" gives "Alignment" and a name without a colon comes
// back whole. The result is a view into `name`.
std::string_view local_name(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Absent and empty stay distinct: nothing for the first, an empty view for the second. The names
// are matched whole, prefix included, and the view is not to be kept past the event it came with.
std::optional<std::string_view> attribute(std::span<const XmlAttribute> attributes,
                                          std::string_view name) {
  for (const XmlAttribute& a : attributes)
    if (a.name == name) return a.value;
  return std::nullopt;
}

// For values judged at a later event, when a view would no longer hold: the linear unit at the end
// of Units, a curve's lengths at the end of its element.
std::optional<std::string> attribute_copy(std::span<const XmlAttribute> attributes,
                                          std::string_view name) {
  const auto value = attribute(attributes, name);
  if (!value) return std::nullopt;
  return std::string(*value);
}

// The element types of a ProfAlign that carry a PVI; a curve written empty,
// right after the PVI it belongs to, carries none.
bool holds_pvi(std::string_view local) {
  return local == "PVI" || local == "ParaCurve" || local == "UnsymParaCurve" ||
         local == "CircCurve";
}

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Up to `limit` words of `text`, split at XML white space; the count of all.
std::size_t split_words(std::string_view text, std::string_view* words, std::size_t limit) {
  // With a limit of 2, " 12.5 300.1 7 " stores "12.5" and "300.1" and returns 3, so a caller can
  // tell that there was too much. Words past the count are left untouched.
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_xml_space(text[i])) ++i;
    // White space at the end must not count as one more, empty word.
    if (i == text.size()) break;
    const std::size_t start = i;
    while (i < text.size() && !is_xml_space(text[i])) ++i;
    if (count < limit) words[count] = text.substr(start, i - start);
    ++count;
  }
  return count;
}

}  // namespace

// Both are kept as references, so the choice and the sink must outlive this object.
LandXmlReading::LandXmlReading(const ProfileChoice& choice, ProfileSink& sink)
    : choice_(choice), sink_(sink) {}

constexpr std::size_t names_listed = 10;

// The first problem stands and later ones are dropped. The source is not stopped, since the rest
// of the file may still prove malformed. Clearing in_pvi_ ends the wish for text.
void LandXmlReading::refuse(std::optional<TextPlace> place, std::string message) {
  if (!problem_) problem_ = InputProblem{place, std::move(message)};
  in_pvi_ = false;
}

// Unlike refuse, this replaces a problem already held and makes stopped() true, so the source
// gives up at once.
void LandXmlReading::stop(TextPlace place, std::string message) {
  problem_ = InputProblem{place, std::move(message)};
  stopped_ = true;
  in_pvi_ = false;
}

// The parent, the last entry of path_, decides what an element may mean; the same name elsewhere
// is passed by. Depth and the alignment count come before the test for a problem because they must
// go on after one, while path_ and ignored_depth_ then stay frozen.
void LandXmlReading::start_element(std::string_view name, std::span<const XmlAttribute> attributes,
                                   TextPlace place) {
  if (++depth_ > landxml_depth_limit) {
    stop(place, "elements nested more than " + std::to_string(landxml_depth_limit) +
                    " deep; gradestudy reads no deeper");
    return;
  }
  // Alignments are counted to the end of the file, whatever else happens.
  if (depth_ == 2) in_alignments_ = local_name(name) == "Alignments";
  if (depth_ == 3 && in_alignments_ && local_name(name) == "Alignment") ++alignment_count_;
  if (problem_) return;
  // Below an ignored element only the nesting is counted: with the count at 1, a child makes it 2,
  // and two end tags bring the walk back to the known path.
  if (ignored_depth_ > 0) {
    ++ignored_depth_;
    return;
  }
  const std::string_view local = local_name(name);
  const At at = path_.empty() ? At::outside : path_.back();
  At next = At::outside;  // outside: not followed
  switch (at) {
    case At::outside:
      seen_root_ = true;
      root_place_ = place;
      if (local != "LandXML") {
        refuse(place, "not a LandXML file: its root element is " + quoted_for_message(name));
        return;
      }
      next = At::root;
      break;
    case At::root:
      if (local == "Units" && !units_done_ && path_.size() == 1 && units_place_.line == 0) {
        units_place_ = place;
        next = At::units;
      } else if (local == "Alignments") {
        // Every station and elevation is converted as it is read, so the unit has to be settled
        // before the first alignment.
        if (!units_done_) {
          refuse(root_place_,
                 "no Units element: the unit of the stations and elevations is unknown");
          return;
        }
        next = At::alignments;
      }
      break;
    case At::units:
      // Only noted here and judged in end_units, when it is known whether the other system is
      // given too. A second Metric or Imperial changes nothing.
      if (local == "Metric" && !metric_place_) {
        metric_place_ = place;
        metric_unit_ = attribute_copy(attributes, "linearUnit");
      } else if (local == "Imperial" && !imperial_place_) {
        imperial_place_ = place;
        imperial_unit_ = attribute_copy(attributes, "linearUnit");
      }
      break;
    case At::alignments:
      if (local == "Alignment") {
        start_alignment(attributes, place);
        next = At::alignment;
      }
      break;
    case At::alignment:
      if (local == "StaEquation") {
        if (alignment_chosen_) add_equation(attributes, place);
      } else if (local == "Profile") {
        // Set even when the name is missing, so that the name of an earlier Profile does not pass
        // to this one's ProfAlign.
        profile_name_ = std::string(attribute(attributes, "name").value_or(""));
        next = At::profile;
      }
      break;
    case At::profile:
      if (local == "ProfAlign") {
        start_prof_align(attributes);
        next = At::prof_align;
      } else if (local == "ProfSurf" && alignment_chosen_ && choice_.profile &&
                 attribute(attributes, "name") ==
                     std::optional<std::string_view>(*choice_.profile)) {
        // Not a problem by itself; finish adds it to the message if nothing was taken.
        ground_profile_asked_ = true;
      }
      break;
    case At::prof_align:
      // In a ProfAlign that was not chosen, `next` stays outside, so its PVIs are neither
      // collected nor checked.
      if (taking_ && holds_pvi(local)) {
        in_pvi_ = true;
        pvi_is_pvi_ = local == "PVI";
        pvi_is_unsymmetric_ = local == "UnsymParaCurve";
        pvi_place_ = place;
        pvi_text_.clear();
        // Whether a curve carries its own PVI or belongs to the one before shows only from its
        // text, so the lengths wait as text until end_pvi.
        curve_ = CurveLengths{attribute_copy(attributes, "length"),
                              attribute_copy(attributes, "lengthIn"),
                              attribute_copy(attributes, "lengthOut")};
        next = At::pvi;
      }
      break;
    case At::pvi:
      break;  // text inside an element inside a PVI is not the PVI's
  }
  if (problem_) return;
  // Each element followed without a problem goes to one of the two, the path or the ignored count,
  // and end_element takes it off the same one.
  if (next == At::outside)
    ignored_depth_ = 1;
  else
    path_.push_back(next);
}

void LandXmlReading::end_element(std::string_view, TextPlace) {
  // Goes down even after a problem, or the alignment count in start_element would look at the
  // wrong depth.
  --depth_;
  if (problem_) return;
  if (ignored_depth_ > 0) {
    --ignored_depth_;
    return;
  }
  if (path_.empty()) return;
  const At at = path_.back();
  path_.pop_back();
  switch (at) {
    case At::units:
      end_units();
      break;
    case At::pvi:
      end_pvi();
      break;
    case At::prof_align:
      // The last PVI is still held back and must reach the sink before the profile is closed.
      // After a problem this point is not reached, so a sink can be left with a profile begun and
      // not ended.
      if (taking_) {
        flush_pvi();
        sink_.end_profile();
      }
      taking_ = false;
      break;
    default:
      break;
  }
}

void LandXmlReading::text(std::string_view chars, TextPlace) {
  if (!in_pvi_ || ignored_depth_ > 0 || problem_) return;
  // The text held never exceeds the limit, so the subtraction cannot wrap. With 1,048,000 bytes
  // held, a piece of up to 576 still fits. One element's text may come in many pieces, hence the
  // running sum.
  if (chars.size() > landxml_text_limit - pvi_text_.size()) {
    stop(pvi_place_, pvi_label(Profile{alignment_name_, label_name_, {}}, pvi_count_) +
                         ": its text is over " + std::to_string(landxml_text_limit >> 20) + " MiB");
    return;
  }
  pvi_text_ += chars;
}

// Returns nothing both for an absent attribute and for one that is not a number; only problem_
// tells them apart, so callers check it before they treat a value as absent.
std::optional<double> LandXmlReading::length_attribute(std::span<const XmlAttribute> attributes,
                                                       std::string_view name, TextPlace place,
                                                       const Whose& whose) {
  const auto value = attribute(attributes, name);
  if (!value) return std::nullopt;
  const std::optional<double> read = parse_decimal(*value);
  if (!read) {
    refuse(place, whose() + ": " + std::string(name) + " " + quoted_for_message(*value) +
                      " is not a number");
    return std::nullopt;
  }
  return to_metres(*read, unit_);
}

std::string LandXmlReading::alignment_list() const {
  std::string list;
  for (std::size_t i = 0; i < alignment_names_.size(); ++i) {
    // Three names read "A", "B" and "C". Of twelve alignments the first ten are joined by commas
    // alone, as " and 2 more" follows.
    if (i > 0)
      list += i + 1 == alignment_names_.size() && alignment_count_ <= names_listed ? " and " : ", ";
    list += quoted_for_message(alignment_names_[i]);
  }
  if (alignment_count_ > alignment_names_.size())
    list += " and " + std::to_string(alignment_count_ - alignment_names_.size()) + " more";
  return list;
}

std::string LandXmlReading::alignment_whose() const {
  return "alignment " + quoted_for_message(alignment_name_);
}

void LandXmlReading::add_equation(std::span<const XmlAttribute> attributes, TextPlace place) {
  const std::string whose = alignment_whose();
  const Whose alignment = [&whose] { return whose; };
  // The rows of a profile already read were written with the equations
  // known then; one after them would change what they say.
  if (alignment_took_profile_)
    return refuse(place, whose +
                             " gives a StaEquation after a ProfAlign it applies to; "
                             "gradestudy profile reads an alignment's station equations "
                             "before its profiles");
  if (equations_.size() >= landxml_equation_limit)
    return stop(place, whose + " has more than " + std::to_string(landxml_equation_limit) +
                           " station equations; gradestudy reads no more");
  // All three are read before the check, and the first that is not a number gives the message.
  std::optional<double> internal = length_attribute(attributes, "staInternal", place, alignment);
  const std::optional<double> back = length_attribute(attributes, "staBack", place, alignment);
  const std::optional<double> ahead = length_attribute(attributes, "staAhead", place, alignment);
  if (problem_) return;
  if (!ahead || (!internal && !back))
    return refuse(place, whose + ": a StaEquation needs staAhead, and staInternal or staBack");
  // Without staInternal the equation stands where its back station lies in
  // the stationing of the equation before it.
  if (!internal) {
    // If the equation before stands at 1000 and restarts the stationing at 2000, a back station of
    // 2500 lies 500 past it, so this one stands at 2500 - 2000 + 1000 = 1500. The first equation
    // has nothing before it, and its back station is taken as it is. This needs equations_ in file
    // order.
    const StationEquation* before = equations_.empty() ? nullptr : &equations_.back();
    internal = before ? *back - before->ahead + before->internal : *back;
  }
  equations_.push_back(StationEquation{*internal, *ahead});
}

void LandXmlReading::start_alignment(std::span<const XmlAttribute> attributes, TextPlace place) {
  alignment_name_ = std::string(attribute(attributes, "name").value_or(""));
  // Names of alignments not chosen are kept too: they are what the message lists when the name
  // asked for is not found.
  if (alignment_names_.size() < names_listed) alignment_names_.push_back(alignment_name_);
  alignment_chosen_ = !choice_.alignment || *choice_.alignment == alignment_name_;
  alignment_found_ = alignment_found_ || alignment_chosen_;
  // What follows belongs to one alignment; left over, it would put the last one's equations or
  // ends on this one's profiles.
  equations_.clear();
  alignment_took_profile_ = false;
  alignment_start_.reset();
  alignment_end_.reset();
  // The stations of an alignment not chosen are not read, so a bad number there is no problem.
  if (!alignment_chosen_) return;
  const Whose whose = [this] { return alignment_whose(); };
  alignment_start_ = length_attribute(attributes, "staStart", place, whose);
  const std::optional<double> length = length_attribute(attributes, "length", place, whose);
  // The end needs both: staStart 100 and length 900 give 1100 - 100 = 1000, and without either it
  // stays absent.
  if (alignment_start_ && length) alignment_end_ = *alignment_start_ + *length;
}

void LandXmlReading::start_prof_align(std::span<const XmlAttribute> attributes) {
  // Set before the choice is applied, so finish can tell a file without design profiles from a
  // choice that matched none.
  any_prof_align_ = true;
  taking_ = false;
  if (!alignment_chosen_) return;
  std::string name(attribute(attributes, "name").value_or(""));
  // The choice is compared with this name, so a ProfAlign without one can be asked for by the name
  // of its Profile.
  if (name.empty()) name = profile_name_;
  if (choice_.profile && *choice_.profile != name) return;
  taking_ = true;
  alignment_took_profile_ = true;
  took_any_ = true;
  pvi_count_ = 0;
  pending_.reset();
  label_name_ = std::move(name);
  // PVI stations are internal: continuous along the alignment, so grades
  // and lengths come from them; the equations only say how the plans
  // write them.
  Profile heading{alignment_name_,  label_name_,    {},   equations_,
                  alignment_start_, alignment_end_, unit_};
  // The heading's own copy is sorted by where each equation stands; those at the same station keep
  // their file order.
  std::stable_sort(
      heading.equations.begin(), heading.equations.end(),
      [](const StationEquation& a, const StationEquation& b) { return a.internal < b.internal; });
  sink_.begin_profile(heading);
}

// Needs exactly one of Metric and Imperial, then a linear unit that belongs to it: "foot" under
// Metric is refused, and so is a missing linearUnit, which counts as empty text. The spelling must
// match exactly.
void LandXmlReading::end_units() {
  units_done_ = true;
  if (metric_place_ && imperial_place_) {
    refuse(units_place_, "Units gives both Metric and Imperial units");
    return;
  }
  if (!metric_place_ && !imperial_place_) {
    refuse(units_place_, "Units gives neither Metric nor Imperial units");
    return;
  }
  const std::string linear = (metric_place_ ? metric_unit_ : imperial_unit_).value_or("");
  if (metric_place_ && linear == "meter") {
    unit_ = LengthUnit::metre;
  } else if (imperial_place_ && linear == "USSurveyFoot") {
    unit_ = LengthUnit::us_survey_foot;
  } else if (imperial_place_ && linear == "foot") {
    unit_ = LengthUnit::international_foot;
  } else {
    refuse(metric_place_ ? *metric_place_ : *imperial_place_,
           "linear unit " + quoted_for_message(linear) +
               " is not one gradestudy reads (meter, USSurveyFoot or foot)");
  }
}

// Writes the curve's length on each side of the PVI. A length of 100 on a ParaCurve or CircCurve
// gives 50 and 50, an UnsymParaCurve gives its two lengths as they are, and a PVI element gives 0
// and 0. A missing length counts as 0; on a bad one `pvi` is left unchanged.
bool LandXmlReading::read_curve(Pvi& pvi, std::size_t index) {
  // The label is formed only for a complaint: this runs for every PVI.
  const Whose whose = [this, index] {
    return pvi_label(Profile{alignment_name_, label_name_, {}}, index);
  };
  std::optional<double> before, after;
  if (pvi_is_unsymmetric_) {
    before = curve_length(curve_.length_in, "lengthIn", whose);
    after = curve_length(curve_.length_out, "lengthOut", whose);
  } else if (!pvi_is_pvi_) {
    before = curve_length(curve_.length, "length", whose);
    if (before) after = *before / 2;
    if (before) before = *before / 2;
  }
  if (problem_) return false;
  pvi.curve_before = before.value_or(0);
  pvi.curve_after = after.value_or(0);
  return true;
}

std::optional<double> LandXmlReading::curve_length(const std::optional<std::string>& value,
                                                   std::string_view name, const Whose& whose) {
  // Once one length is refused, the next is not looked at. Otherwise the kept text goes through
  // length_attribute as a list of one, for the same check and conversion.
  if (!value || problem_) return std::nullopt;
  const XmlAttribute attributes[] = {{name, *value}};
  return length_attribute(attributes, name, pvi_place_, whose);
}

// The sink thus gets each PVI one step late, when its curve can no longer change. Clearing the
// held one keeps it from being sent twice.
void LandXmlReading::flush_pvi() {
  if (pending_) sink_.pvi(*pending_);
  pending_.reset();
}

void LandXmlReading::end_pvi() {
  in_pvi_ = false;
  std::string_view words[2];
  // The words are views into pvi_text_, which must not change until they are parsed.
  const std::size_t count = split_words(pvi_text_, words, 2);
  const auto label = [&](std::size_t index) {
    return pvi_label(Profile{alignment_name_, label_name_, {}}, index);
  };
  // A curve with no text and no PVI held, as at the start of a ProfAlign, is passed over. A PVI
  // element with no text is not let off here and is refused below.
  if (count == 0 && !pvi_is_pvi_) {
    // An empty curve belongs to the PVI written just before it.
    if (pending_) read_curve(*pending_, pvi_count_ - 1);
    return;
  }
  const auto refuse_pvi = [&](const std::string& what) {
    refuse(pvi_place_, label(pvi_count_) + ": " + what);
  };
  // The count is of all the words, so "100 20 5" is refused although its first two would do.
  if (count != 2)
    return refuse_pvi(quoted_for_message(pvi_text_) + " is not a station and an elevation");
  const std::optional<double> station = parse_decimal(words[0]);
  if (!station) return refuse_pvi("station " + quoted_for_message(words[0]) + " is not a number");
  const std::optional<double> elevation = parse_decimal(words[1]);
  if (!elevation)
    return refuse_pvi("elevation " + quoted_for_message(words[1]) + " is not a number");
  Pvi pvi{to_metres(*station, unit_), to_metres(*elevation, unit_), pvi_place_};
  // The number of this PVI is still pvi_count_, which goes up only once it is accepted; the one
  // held before it has pvi_count_ - 1.
  if (!read_curve(pvi, pvi_count_)) return;
  // Held until the next element, which may be an empty curve of its own.
  flush_pvi();
  pending_ = pvi;
  ++pvi_count_;
}

std::optional<InputProblem> LandXmlReading::finish() {
  if (problem_) return problem_;
  // A file with alignments but no Units was refused on the way; this catches one that has neither.
  if (!units_done_) {
    return InputProblem{seen_root_ ? std::optional<TextPlace>(root_place_) : std::nullopt,
                        "no Units element: the unit of the stations and elevations is unknown"};
  }
  if (took_any_) return std::nullopt;
  std::string message =
      "alignment " + quoted_for_message(choice_.alignment.value_or("")) + " has no ProfAlign";
  // The tests go from the widest cause to the narrowest. A ProfAlign counts only inside an
  // Alignment, and with no alignment asked for each one met is found, so the branch that says none
  // has the name is reached only when a name was given.
  if (!any_prof_align_)
    message = "no ProfAlign (design profile) in this LandXML file";
  else if (!alignment_found_)
    // Names are matched exactly, case and all: the names there are show
    // what was meant.
    message = "no alignment named " + quoted_for_message(*choice_.alignment) +
              (alignment_count_ == 1 ? "; the file's one alignment is "
                                     : "; the file's alignments are ") +
              alignment_list();
  else if (choice_.profile && choice_.alignment)
    message = "alignment " + quoted_for_message(*choice_.alignment) + " has no ProfAlign named " +
              quoted_for_message(*choice_.profile);
  else if (choice_.profile)
    message = "no ProfAlign named " + quoted_for_message(*choice_.profile);
  if (choice_.profile && ground_profile_asked_)
    message += ": " + quoted_for_message(*choice_.profile) +
               " is a ProfSurf, a ground profile, not a design profile";
  // No place is given: the fault lies in the choice or in the file as a whole.
  return InputProblem{std::nullopt, message};
}
