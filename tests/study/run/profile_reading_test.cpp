// The real gradestudy on profile files as they come: names in the
// encodings design software declares, reaching the table and the picture
// as UTF-8; bytes the declared encoding forbids; what is not a profile at
// all (empty, compressed, plain text); and documents whose DTD would grow
// without end.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "study_run.h"

namespace {

std::string landxml(const std::string& encoding, const std::string& alignment) {
  return "<?xml version=\"1.0\" encoding=\"" + encoding +
         "\"?>\n<LandXML>\n<Units><Metric linearUnit=\"meter\"/></Units><Alignments>\n"
         "<Alignment name=\"" +
         alignment +
         "\"><Profile><ProfAlign name=\"P\">\n"
         "<PVI>0 100</PVI><PVI>500 120</PVI><PVI>900 110</PVI>\n"
         "</ProfAlign></Profile></Alignment></Alignments></LandXML>\n";
}

bool is_utf8(const std::string& bytes) {
  const iconv_t check = iconv_open("UTF-8", "UTF-8");
  std::string in = bytes;
  std::string out(bytes.size() + 16, '\0');
  char* in_at = in.data();
  char* out_at = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  const bool valid =
      iconv(check, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1);
  iconv_close(check);
  return valid;
}

RunOutcome profile(const ScratchDir& folder, const std::string& file) {
  return run_gradestudy({"profile", file, "--type", "TWO", "--entry-speed", "80", "-o", "table.csv",
                         "--svg", "road.svg"},
                        "", folder.path());
}

TEST(ProfileReading, NamesInADeclaredEncodingReachTableAndPictureAsUtf8) {
  struct Case {
    const char* encoding;
    std::string name;  // in that encoding
    std::string utf8;  // the same name
  };
  const Case cases[] = {
      {"ISO-8859-1", "Yl\xE4-P\xE4\xE4ty", "Yl\xC3\xA4-P\xC3\xA4\xC3\xA4ty"},
      {"windows-1252", "Yl\xE4 \x80 \x93tie\x94",
       "Yl\xC3\xA4 \xE2\x82\xAC \xE2\x80\x9Ctie\xE2\x80\x9D"},
      // 道路 (road) and a prolonged sound mark.
      {"Shift_JIS", "\x93\xB9\x98\x48\x81\x5B", "\xE9\x81\x93\xE8\xB7\xAF\xE3\x83\xBC"},
      {"EUC-JP", "\xC6\xBB\xCF\xA9", "\xE9\x81\x93\xE8\xB7\xAF"},
      {"GBK", "\xB5\xC0\xC2\xB7", "\xE9\x81\x93\xE8\xB7\xAF"},
  };
  for (const Case& c : cases) {
    const ScratchDir folder;
    folder.write("road.xml", landxml(c.encoding, c.name));
    const RunOutcome run = profile(folder, "road.xml");
    ASSERT_EQ(run.exit_status, 0) << c.encoding << ": " << run.standard_error;
    const std::string table = folder.read("table.csv");
    const std::string picture = folder.read("road.svg");
    EXPECT_TRUE(is_utf8(table)) << c.encoding;
    EXPECT_TRUE(is_utf8(picture)) << c.encoding;
    EXPECT_TRUE(is_utf8(run.standard_error)) << c.encoding;
    EXPECT_NE(table.find("\n" + c.utf8 + ",P,forward,0,500,"), std::string::npos) << c.encoding;
    EXPECT_NE(picture.find(c.utf8), std::string::npos) << c.encoding;
  }
}

TEST(ProfileReading, RefusesWhatTheEncodingCannotHoldByPlaceOrName) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;  // after "gradestudy: road.xml"
  };
  const Case cases[] = {
      // 道, then a Shift_JIS first byte followed by a space: the second
      // character of the name, column 19 of its line, counted in characters.
      {"invalid Shift_JIS pair", landxml("Shift_JIS", "\x93\xB9\x81 x"),
       ":4:19: malformed XML: not well-formed (invalid token)"},
      {"undefined windows-1252 byte", landxml("windows-1252", "a\x81"),
       ":4:19: malformed XML: not well-formed (invalid token)"},
      {"an encoding nobody knows", landxml("X-NOPE-7", "a"),
       ":1:31: the declared encoding \"X-NOPE-7\" is not one gradestudy knows; save the file as "
       "UTF-8"},
      {"lengths the first byte does not tell", landxml("GB18030", "a"),
       ":1:31: the declared encoding \"GB18030\" has characters whose first byte does not tell "
       "their length, which gradestudy does not read; save the file as UTF-8"},
  };
  for (const Case& c : cases) {
    const ScratchDir folder;
    folder.write("road.xml", c.bytes);
    const RunOutcome run = profile(folder, "road.xml");
    EXPECT_EQ(run.exit_status, 2) << c.what;
    EXPECT_EQ(run.standard_error, "gradestudy: road.xml" + c.error + "\n") << c.what;
    EXPECT_FALSE(folder.exists("table.csv")) << c.what;
  }
}

std::string utf16(const std::string& ascii, bool big_endian) {
  std::string wide;
  for (const char c : ascii) {
    if (big_endian) wide += '\0';
    wide += c;
    if (!big_endian) wide += '\0';
  }
  return wide;
}

// XML by its content whatever the name, and what is neither said plainly.
TEST(ProfileReading, TellsTheKindOfFileByItsContent) {
  const std::string document = landxml("UTF-16", "A").substr(landxml("UTF-16", "A").find("?>") + 2);
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;  // after "gradestudy: road.csv: "; empty when it reads
  };
  const Case cases[] = {
      {"UTF-16 LE without a mark, blanks first", utf16(" \r\n" + document, false), ""},
      {"UTF-16 BE without a mark", utf16(document, true), ""},
      {"UTF-16 LE with its mark", "\xFF\xFE" + utf16(document, false), ""},
      {"empty", "", "the file is empty"},
      {"only blanks", " \r\n\t\n", "the file holds nothing but white space"},
      {"gzip", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8),
       "the file is gzip-compressed; decompress it first (gunzip), then give the LandXML or CSV "
       "file"},
      {"plain text", "Profile of the new road\n0 100\n",
       "the file is neither LandXML (XML whose first character is '<') nor a CSV profile (a header "
       "row naming station and elevation)"},
      {"binary", std::string("PK\x03\x04\x14\x00", 6),
       "the file is neither LandXML (XML whose first character is '<') nor a CSV profile (a header "
       "row naming station and elevation)"},
      {"CSV with a wrong header stays CSV", "chainage,level\n0,1\n",
       "1:1: the header has no column station"},
  };
  for (const Case& c : cases) {
    const ScratchDir folder;
    folder.write("road.csv", c.bytes);  // a name that says nothing true
    const RunOutcome run = profile(folder, "road.csv");
    if (c.error.empty()) {
      EXPECT_EQ(run.exit_status, 0) << c.what << ": " << run.standard_error;
      EXPECT_NE(folder.read("table.csv").find("\nA,P,forward,0,500,"), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(run.exit_status, 2) << c.what;
      const std::string separator = c.error[0] >= '0' && c.error[0] <= '9' ? ":" : ": ";
      EXPECT_EQ(run.standard_error, "gradestudy: road.csv" + separator + c.error + "\n") << c.what;
    }
  }
}

// The peak resident memory of any child this test has waited for, in KiB.
long children_peak_kib() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

// Entities held by the parser are memory the file chooses: a few lines that
// expand a billion times, and declarations without end, each stop at once.
TEST(ProfileReading, StopsADocumentTypeThatWouldGrowWithoutEnd) {
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [\n<!ENTITY e0 \"laugh\">\n";
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) laughs += "&e" + std::to_string(i - 1) + ";";
    laughs += "\">\n";
  }
  laughs += "]>\n<LandXML><Alignments><Alignment name=\"&e9;\"/></Alignments></LandXML>\n";
  const ScratchDir folder;
  folder.write("laughs.xml", laughs);
  const RunOutcome run = profile(folder, "laughs.xml");
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.standard_error,
            "gradestudy: laughs.xml:14:22: entities that expand to over 100 times the size of the "
            "file read so far (an entity expansion attack?); gradestudy reads no such file\n");

  // 400 MB of distinct declarations from a pipe, which expat would keep.
  const RunOutcome endless = run_program(
      "/bin/sh",
      {"-c",
       "{ printf '<?xml version=\"1.0\"?>\\n<!DOCTYPE LandXML [\\n'; awk 'BEGIN { for (i = 0; i < "
       "400000; i++) printf \"<!ENTITY e%d \\\"%01000d\\\">\\n\", i, 0 }'; } | \"$0\" profile "
       "/dev/stdin --type TWO --entry-speed 80",
       gradestudy_binary()},
      "", folder.path());
  EXPECT_EQ(endless.exit_status, 2);
  EXPECT_EQ(endless.standard_error.rfind("gradestudy: /dev/stdin:", 0), 0u)
      << endless.standard_error;
  EXPECT_NE(endless.standard_error.find(": a document type declaration of more than 1 MiB; "
                                        "gradestudy reads no larger\n"),
            std::string::npos)
      << endless.standard_error;
  EXPECT_LT(children_peak_kib(), 96 * 1024);
}

}  // namespace
