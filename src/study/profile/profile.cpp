// Labels are built only when a message needs them; names are quoted the
// way every gradestudy message quotes them.
#include "study/profile/profile.h"

#include "study/common/message_text.h"

std::string profile_label(const Profile& profile) {
  if (profile.alignment.empty() && profile.name.empty()) return "the profile";
  return "profile " + quoted_for_message(profile.name) + " of alignment " + quoted_for_message(profile.alignment);
}

std::string pvi_label(const Profile& profile, std::size_t index) {
  return "PVI " + std::to_string(index + 1) + " of " + profile_label(profile);
}
