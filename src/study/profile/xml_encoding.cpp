// iconv is asked, byte by byte, what each first byte begins: a character,
// nothing valid, or a longer sequence, whose continuations are asked in
// turn until every valid one is known to end at the same length. expat
// then groups the bytes and calls convert() on each group.
#include "study/profile/xml_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

enum class Step { character, invalid, incomplete, shift };

struct Decoder {
  iconv_t convert;
  unsigned char length[256];  // of the sequences a first byte begins
};

// What iconv makes of `bytes` alone, from the initial state.
Step convert_once(iconv_t convert, const unsigned char* bytes, std::size_t count, int& code) {
  char in[4];
  std::memcpy(in, bytes, count);
  unsigned char out[16];
  char* in_at = in;
  char* out_at = reinterpret_cast<char*>(out);
  std::size_t in_left = count;
  std::size_t out_left = sizeof out;
  iconv(convert, nullptr, nullptr, nullptr, nullptr);
  const std::size_t done = iconv(convert, &in_at, &in_left, &out_at, &out_left);
  if (done == static_cast<std::size_t>(-1))
    return errno == EINVAL ? Step::incomplete : Step::invalid;
  const std::size_t written = sizeof out - out_left;
  if (written == 0) return Step::shift;  // bytes that only change a state
  // Several characters from one sequence, or a substitute, are nothing
  // expat can hold or the file's own text.
  if (written != 4 || done != 0) return Step::invalid;
  code = out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24;
  return Step::character;
}

// The length at which every valid sequence beginning with the `count`
// bytes (an incomplete sequence) ends: 0 when none is valid, -1 when they
// end at different lengths, beyond four bytes or pass a shift.
int length_after(iconv_t convert, unsigned char* bytes, std::size_t count) {
  if (count == 4) return -1;
  int found = 0;
  for (int next = 0; next < 256; ++next) {
    bytes[count] = static_cast<unsigned char>(next);
    int code = 0;
    int length = 0;
    switch (convert_once(convert, bytes, count + 1, code)) {
      case Step::character:
        length = static_cast<int>(count) + 1;
        break;
      case Step::invalid:
        continue;
      case Step::incomplete:
        length = length_after(convert, bytes, count + 1);
        if (length < 0) return length;
        if (length == 0) continue;
        break;
      case Step::shift:
        return -1;
    }
    if (found != 0 && found != length) return -1;
    found = length;
  }
  return found;
}

int XMLCALL convert_sequence(void* data, const char* sequence) {
  const Decoder& decoder = *static_cast<const Decoder*>(data);
  const auto* bytes = reinterpret_cast<const unsigned char*>(sequence);
  int code = 0;
  if (convert_once(decoder.convert, bytes, decoder.length[bytes[0]], code) != Step::character)
    return -1;
  return code;
}

void XMLCALL release_decoder(void* data) {
  const Decoder* decoder = static_cast<const Decoder*>(data);
  iconv_close(decoder->convert);
  delete decoder;
}

// XML's own grammar of encoding names; anything else (an iconv suffix such
// as //IGNORE) never reaches iconv.
bool is_encoding_name(const char* name) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(name[0])) return false;
  for (const char* c = name + 1; *c != '\0'; ++c)
    if (!letter(*c) && !(*c >= '0' && *c <= '9') && std::strchr("._-", *c) == nullptr) return false;
  return true;
}

}  // namespace

std::optional<std::string> describe_encoding(const char* name, XML_Encoding& info) {
  const std::string save_as = "; save the file as UTF-8";
  if (!is_encoding_name(name)) return "is not an encoding name";
  const iconv_t convert = iconv_open("UTF-32LE", name);
  if (convert == reinterpret_cast<iconv_t>(-1)) return "is not one gradestudy knows" + save_as;
  auto* decoder = new Decoder{convert, {}};
  int map[256];
  bool multi_byte = false;
  const char* refusal = nullptr;
  for (int byte = 0; byte < 256 && refusal == nullptr; ++byte) {
    unsigned char bytes[4] = {static_cast<unsigned char>(byte)};
    int code = 0;
    map[byte] = -1;
    decoder->length[byte] = 1;
    switch (convert_once(convert, bytes, 1, code)) {
      case Step::character:
        if (code <= 0xFFFF) map[byte] = code;  // expat holds no more in a map
        break;
      case Step::invalid:
        break;
      case Step::shift:
        refusal = "has shift states, which gradestudy does not read";
        break;
      case Step::incomplete: {
        const int length = length_after(convert, bytes, 1);
        if (length < 0) {
          refusal =
              "has characters whose first byte does not tell their length, which gradestudy "
              "does not read";
        } else if (length > 1) {
          map[byte] = -length;
          decoder->length[byte] = static_cast<unsigned char>(length);
          multi_byte = true;
        }
        break;
      }
    }
  }
  if (refusal != nullptr) {
    release_decoder(decoder);
    return refusal + save_as;
  }
  std::memcpy(info.map, map, sizeof map);
  info.data = decoder;
  info.convert = multi_byte ? convert_sequence : nullptr;
  info.release = release_decoder;
  return std::nullopt;
}
