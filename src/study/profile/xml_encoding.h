// A declared encoding expat does not know itself, described to it through
// iconv: which bytes stand alone for a character, which begin a sequence
// of two to four bytes, and a conversion of each sequence. This covers the
// single-byte encodings (windows-1252, the ISO-8859 parts, KOI8-R ...) and
// the multi-byte ones whose first byte gives a character's length
// (Shift_JIS, EUC-JP, GBK, Big5 ...). Encodings with shift states
// (ISO-2022-JP, UTF-7), with lengths a first byte does not tell (GB18030)
// or that move ASCII (UTF-32, EBCDIC) cannot be described so and are
// refused by name.
#ifndef GRADECHECK_STUDY_XML_ENCODING_H_
#define GRADECHECK_STUDY_XML_ENCODING_H_

#include <expat.h>

#include <optional>
#include <string>

// Fills `info` for the encoding `name` (as the XML declaration gives it)
// and returns nothing, or leaves it alone and returns why it cannot be read.
// On success `info.release` must be called once with `info.data` (expat
// does so when it frees the parser).
std::optional<std::string> describe_encoding(const char* name, XML_Encoding& info);

#endif  // GRADECHECK_STUDY_XML_ENCODING_H_
