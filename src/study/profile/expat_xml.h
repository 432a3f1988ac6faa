// XML read through expat, in pieces, as events (xml_events.h). expat loads
// no external entity and no DTD from outside, and guards against entity
// expansion. UTF-8, UTF-16 and ISO-8859-1 are its own; another declared
// encoding is decoded through iconv (xml_encoding.h). All text it hands on is
// UTF-8; a byte that is not valid in the encoding is malformed XML. Lines
// and columns are counted as XML counts them: CR LF, a lone CR and LF each
// end a line; columns in characters.
#ifndef GRADECHECK_STUDY_EXPAT_XML_H_
#define GRADECHECK_STUDY_EXPAT_XML_H_

#include <cstddef>
#include <optional>

#include "study/profile/byte_source.h"
#include "study/profile/profile.h"
#include "study/profile/xml_events.h"

// More than this many bytes of one piece of markup (a tag with its
// attributes, a comment) held at once is refused, so memory stays bounded.
inline constexpr std::size_t xml_markup_limit = std::size_t{64} << 20;
// Likewise for a document type declaration's internal subset, which expat
// keeps whole (its entities above all); LandXML needs none.
inline constexpr std::size_t xml_doctype_limit = std::size_t{1} << 20;

// Feeds `events` with the document in `source` until its end or until the
// consumer stops. The problem for XML that is malformed (or markup over the
// limit), with its place; nothing when the document was read to its end or
// the consumer stopped (it holds its own message).
std::optional<InputProblem> read_xml(ByteSource& source, XmlEvents& events);

#endif  // GRADECHECK_STUDY_EXPAT_XML_H_
