// Labels are built only when a message needs them; names are quoted the
// way every gradestudy message quotes them.
#include "study/profile/profile.h"

#include "study/common/message_text.h"

namespace {

// The names in the words both labels use, each name shown by `shown`.
std::string named(const Profile& profile, std::string (*shown)(std::string_view)) {
  if (profile.alignment.empty() && profile.name.empty()) return "the profile";
  // Several programs name the profile after its alignment: one name then.
  if (profile.alignment == profile.name) return "profile and alignment " + shown(profile.name);
  return "profile " + shown(profile.name) + " of alignment " + shown(profile.alignment);
}

std::string in_quotes(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

std::string profile_label(const Profile& profile) { return named(profile, quoted_for_message); }

std::string profile_title(const Profile& profile) { return named(profile, in_quotes); }

std::string pvi_label(const Profile& profile, std::size_t index) {
  return "PVI " + std::to_string(index + 1) + " of " + profile_label(profile);
}
