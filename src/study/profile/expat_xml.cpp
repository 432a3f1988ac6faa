// The file goes through expat's own buffer a chunk at a time (read straight
// into it, no copy on the way); character data is asked for only while the
// consumer wants it, which spares a call for every piece of a surface.
#include "study/profile/expat_xml.h"

#include <expat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "study/common/message_text.h"
#include "study/profile/xml_encoding.h"

namespace {

constexpr std::size_t chunk_bytes = std::size_t{256} << 10;

struct Reading {
  XML_Parser parser = nullptr;
  XmlEvents* events = nullptr;
  std::vector<XmlAttribute> attributes;
  bool text_on = false;
  bool any_element = false;
  std::string encoding;  // a declared one expat does not know
  std::optional<std::string> encoding_refusal;
  bool encoding_described = false;
  bool in_doctype = false;
  std::uint64_t doctype_from = 0;  // the byte where it begins
};

TextPlace current_place(XML_Parser parser) {
  return TextPlace{static_cast<std::size_t>(XML_GetCurrentLineNumber(parser)),
                   static_cast<std::size_t>(XML_GetCurrentColumnNumber(parser)) + 1};
}

void XMLCALL on_text(void* data, const XML_Char* chars, int length) {
  Reading& r = *static_cast<Reading*>(data);
  r.events->text(std::string_view(chars, static_cast<std::size_t>(length)),
                 current_place(r.parser));
  if (r.events->stopped()) XML_StopParser(r.parser, XML_FALSE);
}

// After each element event: stop when the consumer says so, and follow its
// wish for text.
void after_event(Reading& r) {
  if (r.events->stopped()) {
    XML_StopParser(r.parser, XML_FALSE);
    return;
  }
  const bool wanted = r.events->wants_text();
  if (wanted != r.text_on) {
    XML_SetCharacterDataHandler(r.parser, wanted ? on_text : nullptr);
    r.text_on = wanted;
  }
}

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
  Reading& r = *static_cast<Reading*>(data);
  r.any_element = true;
  r.attributes.clear();
  for (const XML_Char** a = attributes; *a != nullptr; a += 2) r.attributes.push_back({a[0], a[1]});
  r.events->start_element(name, r.attributes, current_place(r.parser));
  after_event(r);
}

void XMLCALL on_end(void* data, const XML_Char* name) {
  Reading& r = *static_cast<Reading*>(data);
  r.events->end_element(name, current_place(r.parser));
  after_event(r);
}

// A declared encoding expat does not know, described through iconv; why it
// cannot be read is kept for the message.
int XMLCALL on_unknown_encoding(void* data, const XML_Char* name, XML_Encoding* info) {
  Reading& r = *static_cast<Reading*>(data);
  r.encoding = name;
  r.encoding_refusal = describe_encoding(name, *info);
  r.encoding_described = !r.encoding_refusal;
  return r.encoding_refusal ? XML_STATUS_ERROR : XML_STATUS_OK;
}

// The document type declaration's internal subset is held by expat whole,
// entities and all, so its size is watched from where it begins.
void XMLCALL on_doctype_start(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  Reading& r = *static_cast<Reading*>(data);
  r.doctype_from = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(r.parser));
  r.in_doctype = true;
}

void XMLCALL on_doctype_end(void* data) { static_cast<Reading*>(data)->in_doctype = false; }

// expat's words, but for the faults whose wording people have met before.
std::string error_text(XML_Error code, bool any_element) {
  if (code == XML_ERROR_TAG_MISMATCH) return "start-end tags mismatch";
  if (code == XML_ERROR_NO_ELEMENTS && !any_element) return "no document element found";
  return XML_ErrorString(code);
}

std::string problem_text(XML_Error code, const Reading& r) {
  if (code == XML_ERROR_UNKNOWN_ENCODING && !r.encoding.empty()) {
    // expat also refuses a described encoding that moves ASCII's bytes.
    const std::string why =
        r.encoding_described
            ? "does not keep ASCII's bytes, which XML needs; save the file as UTF-8"
            : r.encoding_refusal.value_or("is not readable");
    return "the declared encoding " + quoted_for_message(r.encoding) + " " + why;
  }
  if (code == XML_ERROR_AMPLIFICATION_LIMIT_BREACH)
    return "entities that expand to over 100 times the size of the file read so far "
           "(an entity expansion attack?); gradestudy reads no such file";
  return "malformed XML: " + error_text(code, r.any_element);
}

class Parser {
 public:
  Parser() : parser_(XML_ParserCreate(nullptr)) {}
  ~Parser() { XML_ParserFree(parser_); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  XML_Parser get() const { return parser_; }

 private:
  XML_Parser parser_;
};

}  // namespace

std::optional<InputProblem> read_xml(ByteSource& source, XmlEvents& events) {
  Parser owner;
  XML_Parser parser = owner.get();
  if (parser == nullptr) throw std::bad_alloc();
  Reading reading;
  reading.parser = parser;
  reading.events = &events;
  XML_SetUserData(parser, &reading);
  XML_SetElementHandler(parser, on_start, on_end);
  XML_SetUnknownEncodingHandler(parser, on_unknown_encoding, &reading);
  XML_SetDoctypeDeclHandler(parser, on_doctype_start, on_doctype_end);
  after_event(reading);
  std::uint64_t fed = 0;
  for (;;) {
    void* buffer = XML_GetBuffer(parser, static_cast<int>(chunk_bytes));
    if (buffer == nullptr) throw std::bad_alloc();
    const std::size_t got = source.read(static_cast<char*>(buffer), chunk_bytes);
    const bool last = got == 0;
    if (XML_ParseBuffer(parser, static_cast<int>(got), last) != XML_STATUS_OK) {
      const XML_Error code = XML_GetErrorCode(parser);
      if (code == XML_ERROR_ABORTED) return std::nullopt;
      return InputProblem{current_place(parser), problem_text(code, reading)};
    }
    if (last) return std::nullopt;
    fed += got;
    if (reading.in_doctype && fed - reading.doctype_from > xml_doctype_limit)
      return InputProblem{current_place(parser), "a document type declaration of more than " +
                                                     std::to_string(xml_doctype_limit >> 20) +
                                                     " MiB; gradestudy reads no larger"};
    int offset = 0;
    int held = 0;
    if (XML_GetInputContext(parser, &offset, &held) != nullptr &&
        static_cast<std::size_t>(held) > xml_markup_limit)
      return InputProblem{current_place(parser),
                          "XML markup over " + std::to_string(xml_markup_limit >> 20) +
                              " MiB in one piece; gradestudy reads no larger"};
  }
}
