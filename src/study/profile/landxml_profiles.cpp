/*
 * Runs the expat reader over a byte source with LandXmlReading as the consumer of its events, then
 * joins the two outcomes into one result; the in-memory form is the same run with a collector as
 * sink.
 */
#include "study/profile/landxml_profiles.h"

#include "study/profile/expat_xml.h"

LandXmlRead read_landxml(ByteSource& source, const ProfileChoice& choice, ProfileSink& sink) {
  LandXmlReading reading(choice, sink);
  LandXmlRead out;
  std::optional<InputProblem> malformed = read_xml(source, reading);
  out.problem = malformed ? std::move(malformed) : reading.finish();
  out.unit = reading.unit();
  return out;
}

LandXmlProfiles read_landxml_profiles(std::string_view bytes, const ProfileChoice& choice) {
  ByteSource source = ByteSource::of(bytes);
  ProfileCollector collector;
  LandXmlRead read = read_landxml(source, choice, collector);
  LandXmlProfiles out;
  out.unit = read.unit;
  out.problem = std::move(read.problem);
  // The collector may hold half a profile when a problem arises, so nothing is handed out then.
  if (!out.problem) out.profiles = std::move(collector.profiles);
  return out;
}
