// The file goes through expat's own buffer a chunk at a time (read straight
// into it, no copy on the way); character data is asked for only while the
// consumer wants it, which spares a call for every piece of a surface.
#include "study/profile/expat_xml.h"

#include <expat.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t chunk_bytes = std::size_t{256} << 10;

struct Reading {
  XML_Parser parser = nullptr;
  XmlEvents* events = nullptr;
  std::vector<XmlAttribute> attributes;
  bool text_on = false;
  bool any_element = false;
};

TextPlace current_place(XML_Parser parser) {
  return TextPlace{static_cast<std::size_t>(XML_GetCurrentLineNumber(parser)),
                   static_cast<std::size_t>(XML_GetCurrentColumnNumber(parser)) + 1};
}

void XMLCALL on_text(void* data, const XML_Char* chars, int length) {
  Reading& r = *static_cast<Reading*>(data);
  r.events->text(std::string_view(chars, static_cast<std::size_t>(length)), current_place(r.parser));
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

// A declared encoding expat does not know: single-byte ones (windows-1252,
// the other ISO-8859 parts, KOI8-R ...) through a table iconv fills in.
// Encodings of several bytes a character are left unknown.
int XMLCALL on_unknown_encoding(void*, const XML_Char* name, XML_Encoding* info) {
  const iconv_t convert = iconv_open("UTF-32LE", name);
  if (convert == reinterpret_cast<iconv_t>(-1)) return XML_STATUS_ERROR;
  bool single_byte = true;
  for (int byte = 0; byte < 256 && single_byte; ++byte) {
    char in = static_cast<char>(byte);
    unsigned char out[8];
    char* in_at = &in;
    char* out_at = reinterpret_cast<char*>(out);
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out;
    iconv(convert, nullptr, nullptr, nullptr, nullptr);
    const std::size_t done = iconv(convert, &in_at, &in_left, &out_at, &out_left);
    if (done == static_cast<std::size_t>(-1)) {
      if (errno == EINVAL) single_byte = false;  // the start of a longer sequence
      info->map[byte] = -1;
    } else if (sizeof out - out_left == 4) {
      info->map[byte] = out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24;
    } else {
      info->map[byte] = -1;
    }
  }
  iconv_close(convert);
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return single_byte ? XML_STATUS_OK : XML_STATUS_ERROR;
}

// expat's words, but for the faults whose wording people have met before.
std::string error_text(XML_Error code, bool any_element) {
  if (code == XML_ERROR_TAG_MISMATCH) return "start-end tags mismatch";
  if (code == XML_ERROR_NO_ELEMENTS && !any_element) return "no document element found";
  return XML_ErrorString(code);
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
  XML_SetUnknownEncodingHandler(parser, on_unknown_encoding, nullptr);
  after_event(reading);
  for (;;) {
    void* buffer = XML_GetBuffer(parser, static_cast<int>(chunk_bytes));
    if (buffer == nullptr) throw std::bad_alloc();
    const std::size_t got = source.read(static_cast<char*>(buffer), chunk_bytes);
    const bool last = got == 0;
    if (XML_ParseBuffer(parser, static_cast<int>(got), last) != XML_STATUS_OK) {
      const XML_Error code = XML_GetErrorCode(parser);
      if (code == XML_ERROR_ABORTED) return std::nullopt;
      return InputProblem{current_place(parser),
                          "malformed XML: " + error_text(code, reading.any_element)};
    }
    if (last) return std::nullopt;
    int offset = 0;
    int held = 0;
    if (XML_GetInputContext(parser, &offset, &held) != nullptr &&
        static_cast<std::size_t>(held) > xml_markup_limit)
      return InputProblem{current_place(parser),
                          "XML markup over " + std::to_string(xml_markup_limit >> 20) +
                              " MiB in one piece; gradestudy reads no larger"};
  }
}
