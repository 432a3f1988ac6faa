// XML as events (xml_events.h) from the browser's DOMParser, for the page's
// gradestudy: the page parses the file before the run and hands the tree
// over one node at a time, in document order, through the imports below, so
// the same LandXML reading the command feeds from expat is fed here. The
// browser decodes the file and reports malformed XML in its own words; it
// keeps no places of nodes, so every event is at line 1, column 1.
#include <cstdint>
#include <string>
#include <vector>

#include "study/profile/expat_xml.h"

namespace {

#define PAGE_IMPORT(name) __attribute__((import_module("gradecheck_page"), import_name(name)))

// The next node: 0 the end of the document, 1 a start tag, 2 an end tag,
// 3 character data (only while text is wanted: else text is passed over),
// 4 malformed XML.
extern "C" PAGE_IMPORT("xml_next") std::int32_t page_xml_next(std::int32_t wants_text);
// Of the current node: its name (a tag), its characters (text) or the
// parser's complaint (malformed XML), as UTF-8 into `buffer`; the length it
// needs, which may be more than `capacity` (then nothing is written).
extern "C" PAGE_IMPORT("xml_string") std::uint32_t
    page_xml_string(char* buffer, std::uint32_t capacity);
extern "C" PAGE_IMPORT("xml_attribute_count") std::uint32_t page_xml_attribute_count();
// Attribute `index` of the current start tag: its name (part 0) or value
// (part 1), as page_xml_string.
extern "C" PAGE_IMPORT("xml_attribute") std::uint32_t
    page_xml_attribute(std::uint32_t index, std::uint32_t part, char* buffer,
                       std::uint32_t capacity);
// The place of a complaint, where the browser names one (0 otherwise).
extern "C" PAGE_IMPORT("xml_line") std::uint32_t page_xml_line();
extern "C" PAGE_IMPORT("xml_column") std::uint32_t page_xml_column();

enum Node : std::int32_t { end_of_document, start_tag, end_tag, characters, malformed };

template <typename Fill>
void take(std::string& into, Fill fill) {
  std::uint32_t length = fill(into.data(), static_cast<std::uint32_t>(into.size()));
  if (length > into.size()) {
    into.resize(length);
    length = fill(into.data(), length);
  }
  into.resize(length);
}

std::string current_string() {
  std::string text(256, '\0');
  take(text, page_xml_string);
  return text;
}

}  // namespace

std::optional<InputProblem> read_xml(ByteSource&, XmlEvents& events) {
  const TextPlace no_place{1, 1};
  std::vector<std::string> parts;
  std::vector<XmlAttribute> attributes;
  while (!events.stopped()) {
    switch (page_xml_next(events.wants_text() ? 1 : 0)) {
      case end_of_document:
        return std::nullopt;
      case start_tag: {
        const std::string name = current_string();
        const std::uint32_t count = page_xml_attribute_count();
        parts.assign(2 * count, std::string(64, '\0'));
        attributes.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
          for (std::uint32_t part = 0; part < 2; ++part)
            take(parts[2 * i + part], [&](char* buffer, std::uint32_t capacity) {
              return page_xml_attribute(i, part, buffer, capacity);
            });
          attributes.push_back({parts[2 * i], parts[2 * i + 1]});
        }
        events.start_element(name, attributes, no_place);
        break;
      }
      case end_tag:
        events.end_element(current_string(), no_place);
        break;
      case characters:
        events.text(current_string(), no_place);
        break;
      default: {
        const std::uint32_t line = page_xml_line();
        const std::uint32_t column = page_xml_column();
        std::optional<TextPlace> place;
        if (line > 0) place = TextPlace{line, column > 0 ? column : 1};
        return InputProblem{place, "malformed XML: " + current_string()};
      }
    }
  }
  return std::nullopt;
}
