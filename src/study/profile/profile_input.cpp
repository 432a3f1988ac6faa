// Offsets handed on count from the file's first byte, whatever the reader
// of its kind skipped, so every complaint points into the file as it is.
#include "study/profile/profile_input.h"

#include "study/common/byte_order_mark.h"
#include "study/profile/profile_csv.h"
#include "study/profile/tangents.h"

namespace {

// Passes PVIs on while the check holds, and keeps its first problem; after
// it passes nothing on, since nothing will count.
class CheckingSink : public ProfileSink {
 public:
  explicit CheckingSink(ProfileSink& next) : next_(next) {}
  void begin_profile(const Profile& heading) override {
    check_.emplace(heading.alignment, heading.name);
    if (!problem) next_.begin_profile(heading);
  }
  void pvi(const Pvi& pvi) override {
    if (problem) return;
    problem = check_->add(pvi);
    if (!problem) next_.pvi(pvi);
  }
  void end_profile() override {
    if (!problem) problem = check_->finish();
    if (!problem) next_.end_profile();
  }

  std::optional<InputProblem> problem;

 private:
  ProfileSink& next_;
  std::optional<PviCheck> check_;
};

}  // namespace

ProfileFormat format_of(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
      bytes.starts_with(std::string_view("<\0", 2)) || bytes.starts_with(std::string_view("\0<", 2)))
    return ProfileFormat::landxml;
  bytes = without_byte_order_mark(bytes);
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && bytes[first] == '<' ? ProfileFormat::landxml
                                                                : ProfileFormat::csv;
}

ProfileRead read_profile(ByteSource& source, const ProfileChoice& choice, ProfileSink& sink,
                         std::optional<LengthUnit> csv_unit) {
  const std::string_view first = source.peek(format_lookahead);
  CheckingSink checking(sink);
  ProfileRead read;
  if (format_of(first) == ProfileFormat::landxml && csv_unit) {
    read.problem = InputProblem{std::nullopt, "a LandXML file names its own linear unit; --units is "
                                              "for CSV profiles"};
  } else if (format_of(first) == ProfileFormat::landxml) {
    LandXmlRead landxml = read_landxml(source, choice, checking);
    read.unit = landxml.unit;
    read.problem = std::move(landxml.problem);
  } else if (choice.alignment || choice.profile) {
    read.problem = InputProblem{std::nullopt,
                                "a CSV profile names no alignment or profile to choose; "
                                "--alignment and --profile are for LandXML files"};
  } else {
    // The mark is no part of the table; places on the first line count it.
    const std::size_t mark = first.size() - without_byte_order_mark(first).size();
    char skipped[3];
    if (mark > 0) source.read(skipped, mark);
    read.unit = csv_unit.value_or(LengthUnit::metre);
    read.problem = read_csv_profile(source, checking, read.unit, mark);
  }
  if (!read.problem) read.problem = std::move(checking.problem);
  return read;
}

ProfileInput read_profile_input(std::string_view bytes, const ProfileChoice& choice,
                                std::optional<LengthUnit> csv_unit) {
  ByteSource source = ByteSource::of(bytes);
  ProfileCollector collector;
  ProfileInput input;
  ProfileRead read = read_profile(source, choice, collector, csv_unit);
  input.unit = read.unit;
  input.problem = std::move(read.problem);
  if (!input.problem) input.profiles = std::move(collector.profiles);
  return input;
}
