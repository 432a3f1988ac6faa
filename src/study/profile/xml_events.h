// An XML document as the events a reader meets in it, in document order,
// for consumers that know nothing of the parser behind them: the command
// reads a file with a streaming parser, the browser page walks the tree its
// own DOMParser built, and both feed the same consumer the same events.
#ifndef GRADECHECK_STUDY_XML_EVENTS_H_
#define GRADECHECK_STUDY_XML_EVENTS_H_

#include <span>
#include <string_view>

#include "study/common/text_place.h"

// One attribute of a start tag, its value with references already replaced.
struct XmlAttribute {
  std::string_view name;  // as written, with its prefix ("lx:name")
  std::string_view value;
};

// The consumer. Names are given as written (a prefix is not resolved), all
// text in UTF-8. Each event carries the place where it starts in the source
// (line and column from 1; a source that cannot tell gives {1, 1}). The
// views are valid only during the call.
class XmlEvents {
 public:
  virtual ~XmlEvents() = default;
  virtual void start_element(std::string_view name, std::span<const XmlAttribute> attributes,
                             TextPlace place) = 0;
  virtual void end_element(std::string_view name, TextPlace place) = 0;
  // Character data, CDATA sections included, in as many pieces as the
  // source likes: a consumer joins what follows without an element between.
  virtual void text(std::string_view chars, TextPlace place) = 0;
  // Whether text events are wanted after the last event; a source may then
  // leave them out, which is much of the work on a file of surfaces.
  virtual bool wants_text() const = 0;
  // True once the consumer has seen enough (an input over its limits): the
  // source stops at once, without reading further, and the consumer holds
  // the message.
  virtual bool stopped() const = 0;
};

#endif  // GRADECHECK_STUDY_XML_EVENTS_H_
