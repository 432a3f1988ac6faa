#include "study/profile/profile_input.h"

#include "study/common/byte_order_mark.h"
#include "study/profile/profile_csv.h"
#include "study/profile/tangents.h"

ProfileFormat format_of(std::string_view bytes) {
  bytes = without_byte_order_mark(bytes);
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && bytes[first] == '<' ? ProfileFormat::landxml
                                                                : ProfileFormat::csv;
}

ProfileInput read_profile_input(std::span<char> writable, const ProfileChoice& choice) {
  const std::string_view bytes(writable.data(), writable.size());
  ProfileInput input;
  if (format_of(bytes) == ProfileFormat::landxml) {
    LandXmlProfiles read = read_landxml_profiles(writable, choice);
    input.profiles = std::move(read.profiles);
    input.unit = read.unit;
    input.problem = std::move(read.problem);
  } else if (choice.alignment || choice.profile) {
    input.problem = InputProblem{std::nullopt,
                                 "a CSV profile names no alignment or profile to choose; "
                                 "--alignment and --profile are for LandXML files"};
  } else {
    const std::string_view table = without_byte_order_mark(bytes);
    CsvProfile read = read_csv_profile(table);
    // Offsets count from the file's first byte, the mark included.
    const std::size_t skipped = bytes.size() - table.size();
    for (Pvi& pvi : read.profile.pvis) pvi.offset += skipped;
    if (read.problem && read.problem->offset) *read.problem->offset += skipped;
    input.profiles.push_back(std::move(read.profile));
    input.problem = std::move(read.problem);
  }
  for (std::size_t i = 0; i < input.profiles.size() && !input.problem; ++i)
    input.problem = check_profile(input.profiles[i]);
  if (input.problem) input.profiles.clear();
  return input;
}
