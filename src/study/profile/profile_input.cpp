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

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// '<' after blanks in UTF-16, its byte order told by where the zero byte
// of each character stands.
bool is_utf16_markup(std::string_view bytes) {
  for (const std::size_t zero : {std::size_t{0}, std::size_t{1}}) {
    std::size_t at = 0;
    while (at + 1 < bytes.size() && bytes[at + zero] == '\0' && is_blank(bytes[at + 1 - zero]))
      at += 2;
    if (at + 1 < bytes.size() && bytes[at + zero] == '\0' && bytes[at + 1 - zero] == '<')
      return true;
  }
  return false;
}

std::string_view lower_case(std::string_view text, std::string& into) {
  into.assign(text);
  for (char& c : into)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return into;
}

// A first line that could be a CSV header: text without control bytes,
// with a comma or a name a profile's header has, whatever its case.
bool is_csv_header(std::string_view line) {
  for (const char c : line)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
  std::string lower;
  const std::string_view text = lower_case(line, lower);
  return text.find(',') != std::string_view::npos ||
         text.find("station") != std::string_view::npos ||
         text.find("elevation") != std::string_view::npos;
}

}  // namespace

ProfileFormat format_of(std::string_view bytes) {
  if (bytes.empty()) return ProfileFormat::empty;
  if (bytes.starts_with("\x1F\x8B")) return ProfileFormat::gzip;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") || is_utf16_markup(bytes))
    return ProfileFormat::landxml;
  bytes = without_byte_order_mark(bytes);
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return ProfileFormat::blank;
  if (bytes[first] == '<') return ProfileFormat::landxml;
  // The line as far as the look went.
  const std::size_t line_start = bytes.find_last_of("\r\n", first) + 1;
  const std::string_view line =
      bytes.substr(line_start, bytes.find_first_of("\r\n", first) - line_start);
  return is_csv_header(line) ? ProfileFormat::csv : ProfileFormat::neither;
}

ProfileRead read_profile(ByteSource& source, const ProfileChoice& choice, ProfileSink& sink,
                         std::optional<LengthUnit> csv_unit) {
  const std::string_view first = source.peek(format_lookahead);
  CheckingSink checking(sink);
  ProfileRead read;
  const ProfileFormat format = format_of(first);
  // A look as long as the file saw the whole file: nothing but blanks.
  const bool whole = first.size() < format_lookahead;
  if (format == ProfileFormat::empty || (format == ProfileFormat::blank && whole)) {
    read.problem = InputProblem{std::nullopt, format == ProfileFormat::empty
                                                  ? "the file is empty"
                                                  : "the file holds nothing but white space"};
  } else if (format == ProfileFormat::gzip) {
    read.problem = InputProblem{std::nullopt,
                                "the file is gzip-compressed; decompress it first "
                                "(gunzip), then give the LandXML or CSV file"};
  } else if (format == ProfileFormat::neither) {
    read.problem =
        InputProblem{std::nullopt,
                     "the file is neither LandXML (XML whose first character is '<') nor a CSV "
                     "profile (a header row naming station and elevation)"};
  } else if (format == ProfileFormat::landxml && csv_unit) {
    read.problem = InputProblem{std::nullopt,
                                "a LandXML file names its own linear unit; --units is "
                                "for CSV profiles"};
  } else if (format == ProfileFormat::landxml) {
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
