// The reading of LandXML: which elements hold the design profiles and
// their unit, and what each may be, over the events of any XML source
// (xml_events.h). Only the path to the profiles is followed (LandXML >
// Units, and LandXML > Alignments > Alignment > Profile > ProfAlign);
// everything else, surfaces included, passes by and nothing of it is kept.
// Names are compared without their namespace prefix.
#ifndef GRADECHECK_STUDY_LANDXML_READING_H_
#define GRADECHECK_STUDY_LANDXML_READING_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "study/profile/length_unit.h"
#include "study/profile/profile.h"
#include "study/profile/profile_sink.h"
#include "study/profile/xml_events.h"

// Which profiles to take; an empty choice takes all.
struct ProfileChoice {
  std::optional<std::string> alignment;  // an Alignment's name
  std::optional<std::string> profile;    // a ProfAlign's name
};

// A vertical curve's lengths as the file gives them (in the file's unit),
// each absent when the element has no such attribute.
struct CurveLengths {
  std::optional<std::string> length;      // ParaCurve, CircCurve
  std::optional<std::string> length_in;   // UnsymParaCurve
  std::optional<std::string> length_out;  // UnsymParaCurve
};

// The text of one PVI-carrying element is refused beyond this many bytes,
// and elements nested deeper than this, so memory stays bounded.
inline constexpr std::size_t landxml_text_limit = std::size_t{1} << 20;
inline constexpr std::size_t landxml_depth_limit = 10000;
// Station equations of one alignment beyond this many are refused.
inline constexpr std::size_t landxml_equation_limit = 100000;

// Hands every chosen profile to `sink` as its PVIs are met, in stations and
// elevations converted to metres, each PVI with the vertical curve at it
// (an empty curve element right after a PVI is that PVI's curve), each
// profile headed by its alignment's station equations, staStart and end
// (staStart + length). A problem for a root that is not LandXML, no Units
// before the alignments, a linear unit other than metres or feet, a PVI
// whose text is not two numbers, a curve length or station attribute that
// is not a number, a StaEquation without staAhead or a station to stand
// at, or one after a profile of its alignment was read, a choice that
// matches nothing, and a file with no ProfAlign; also for text, nesting
// or equations over the limits above, which stop the source. After the
// first other problem the events are only followed to their end, so that
// a source can still find the XML malformed, which counts first. PVIs are
// not checked against each other here.
class LandXmlReading : public XmlEvents {
 public:
  LandXmlReading(const ProfileChoice& choice, ProfileSink& sink);

  void start_element(std::string_view name, std::span<const XmlAttribute> attributes,
                     TextPlace place) override;
  void end_element(std::string_view name, TextPlace place) override;
  void text(std::string_view chars, TextPlace place) override;
  bool wants_text() const override { return in_pvi_ && !problem_; }
  bool stopped() const override { return stopped_; }

  // After the last event: the first problem, if any.
  std::optional<InputProblem> finish();
  LengthUnit unit() const { return unit_; }

 private:
  enum class At { outside, root, units, alignments, alignment, profile, prof_align, pvi };
  void start_root(std::string_view local, TextPlace place);
  void start_units_child(std::string_view local, std::span<const XmlAttribute> attributes,
                         TextPlace place);
  void start_alignment(std::span<const XmlAttribute> attributes, TextPlace place);
  void add_equation(std::span<const XmlAttribute> attributes, TextPlace place);
  void start_prof_align(std::span<const XmlAttribute> attributes);
  void end_units();
  void end_pvi();
  // Who a complaint is about, formed only when one is made.
  using Whose = std::function<std::string()>;
  bool read_curve(Pvi& pvi, std::size_t index);
  std::optional<double> curve_length(const std::optional<std::string>& value, std::string_view name,
                                     const Whose& whose);
  void flush_pvi();
  // The attribute `name` as a length in metres, nothing when absent; a
  // problem (naming `whose`) when it is not a number.
  std::optional<double> length_attribute(std::span<const XmlAttribute> attributes,
                                         std::string_view name, TextPlace place,
                                         const Whose& whose);
  std::string alignment_whose() const;
  std::string alignment_list() const;  // "\"A\", \"B\" and \"C\"", the first few
  void refuse(std::optional<TextPlace> place, std::string message);
  void stop(TextPlace place, std::string message);

  const ProfileChoice& choice_;
  ProfileSink& sink_;
  std::optional<InputProblem> problem_;
  bool stopped_ = false;

  // Where the walk is: how deep the source is, the elements on the known
  // path, and how deep below it the walk is passing by.
  std::size_t depth_ = 0;
  std::vector<At> path_;
  std::size_t ignored_depth_ = 0;

  TextPlace root_place_;
  bool seen_root_ = false;
  bool units_done_ = false;
  TextPlace units_place_{0, 0};  // line 0 until a Units element is met
  std::optional<TextPlace> metric_place_, imperial_place_;
  std::optional<std::string> metric_unit_, imperial_unit_;
  LengthUnit unit_ = LengthUnit::metre;

  std::string alignment_name_;
  bool alignment_chosen_ = false;
  std::vector<StationEquation> equations_;  // in file order
  std::optional<double> alignment_start_, alignment_end_;
  bool alignment_took_profile_ = false;
  std::string profile_name_;  // of the Profile element, for a ProfAlign without one

  bool taking_ = false;     // in a chosen ProfAlign
  std::string label_name_;  // the ProfAlign's name, for messages
  std::size_t pvi_count_ = 0;
  bool in_pvi_ = false;
  bool pvi_is_pvi_ = false;          // a PVI element, not a curve
  bool pvi_is_unsymmetric_ = false;  // an UnsymParaCurve
  TextPlace pvi_place_;
  std::string pvi_text_;
  CurveLengths curve_;
  // The last PVI read, held until the next element has had its say.
  std::optional<Pvi> pending_;

  bool any_prof_align_ = false;
  bool alignment_found_ = false;
  bool took_any_ = false;

  // For messages that help choose: the alignments' names (the first few),
  // how many alignments the file has (counted to its end, after a problem
  // too), whether a ProfSurf has the name asked for as a profile, and
  // whether the problem is the station-equation refusal.
  std::vector<std::string> alignment_names_;
  std::size_t alignment_count_ = 0;
  bool in_alignments_ = false;
  bool ground_profile_asked_ = false;
};

#endif  // GRADECHECK_STUDY_LANDXML_READING_H_
