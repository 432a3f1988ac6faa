// PVIs from a CSV table, and the choice between the two kinds of file with
// the profile checks applied to whatever was read.
#include <gtest/gtest.h>

#include "profile_fixtures.h"
#include "study/common/text_place.h"
#include "study/profile/profile_csv.h"
#include "study/profile/profile_input.h"

namespace {

// Flattens a profile to (station, elevation) pairs so that a whole table can be compared with one
// EXPECT_EQ. The comparison is of exact doubles, and it leaves out the places and curves that a
// Pvi also carries.
std::vector<std::pair<double, double>> points(const Profile& profile) {
  std::vector<std::pair<double, double>> out;
  for (const Pvi& pvi : profile.pvis) out.emplace_back(pvi.station, pvi.elevation);
  return out;
}

// A LandXML file is parsed in place; each test keeps its bytes as they were.
ProfileInput read_input(const std::string& bytes, const ProfileChoice& choice) {
  return read_profile_input(bytes, choice);
}

using Points = std::vector<std::pair<double, double>>;

TEST(ProfileCsv, ReadsStationAndElevationWhereverTheHeaderPutsThem) {
  struct Case {
    const char* what;
    std::string bytes;
    Points expected;
  };
  // A sign, a leading point and an exponent all count as plain numbers, quoted or not: "1e1" gives
  // 10, +250 gives 250 and -.5 gives -0.5. Blank lines yield no PVI, so the CRLF case has two of
  // them.
  const Case cases[] = {
      {"fixture",
       profile_fixture_bytes("road.csv"),
       {{0, 100}, {600, 124}, {1400, 132}, {2000, 114}, {2600, 135}, {3100, 137.5}, {3500, 145.5}}},
      {"columns swapped", "elevation,station\n10,0\n12.5,250\n", {{0, 10}, {250, 12.5}}},
      {"CRLF, quotes, blank lines",
       "\"station\",elevation\r\n\r\n\"0\",\"1e1\"\r\n\r\n+250,-.5\r\n",
       {{0, 10}, {250, -0.5}}},
      {"no line end at the end", "station,elevation\n0,1\n5,2", {{0, 1}, {5, 2}}},
  };
  for (const Case& c : cases) {
    const CsvProfile read = read_csv_profile(c.bytes);
    ASSERT_FALSE(read.problem) << c.what << ": " << read.problem->message;
    EXPECT_EQ(points(read.profile), c.expected) << c.what;
    // A CSV table has nowhere to name an alignment or profile, so both names must stay empty.
    EXPECT_TRUE(read.profile.alignment.empty() && read.profile.name.empty()) << c.what;
  }
}

// The start of the complaint and its place (line 0: none).
struct BadCsv {
  const char* what;
  std::string bytes;
  const char* message;
  std::size_t line;
  std::size_t column;
};

// Searching backwards from position 0 can only match at the start, so this is a prefix test and a
// case need not spell out the whole complaint. A failed ASSERT returns from this helper alone; the
// calling loop goes on with its next case.
void expect_problem(const BadCsv& c, const std::optional<InputProblem>& problem) {
  ASSERT_TRUE(problem) << c.what;
  EXPECT_EQ(problem->message.rfind(c.message, 0), 0u) << c.what << ": " << problem->message;
  if (c.line == 0) {
    EXPECT_FALSE(problem->place) << c.what;
    return;
  }
  ASSERT_TRUE(problem->place) << c.what;
  const TextPlace place = *problem->place;
  EXPECT_EQ(place.line, c.line) << c.what;
  EXPECT_EQ(place.column, c.column) << c.what;
}

TEST(ProfileCsv, NamesTheRowThatIsWrong) {
  const BadCsv cases[] = {
      {"empty", "", "no header row naming station and elevation", 0, 0},
      {"no station", "chainage,elevation\n0,1\n", "the header has no column station", 1, 1},
      {"no elevation", "\nstation,level\n0,1\n", "the header has no column elevation", 2, 1},
      {"upper case", "Station,Elevation\n0,1\n", "the header has no column station", 1, 1},
      {"twice", "station,elevation,station\n", "the header names the column station twice", 1, 1},
      {"short row", "station,note,elevation\n0,a,1\n10,b\n",
       "PVI 2 of the profile: the row has no elevation", 3, 1},
      {"station text", "station,elevation\n0,1\n1+0x,2\n",
       "PVI 2 of the profile: station \"1+0x\" is not a number", 3, 1},
      // Past the plus, less than one station of 1,000 m.
      {"plus past a station", "station,elevation\n0,1\n1+1000,2\n",
       "PVI 2 of the profile: station \"1+1000\" is not a number", 3, 1},
      {"elevation blank", "station,elevation\n0,1\n\n10, 2\n",
       "PVI 2 of the profile: elevation \" 2\" is not a number", 4, 1},
      {"lone CR lines", "station,elevation\r0,1\r\r10,x\r",
       "PVI 2 of the profile: elevation \"x\" is not a number", 4, 1},
      {"open quote", "station,elevation\n0,1\n\"10,2\n20,3\n",
       "malformed CSV: quoted field not closed before the end of the input", 3, 1},
  };
  for (const BadCsv& c : cases) {
    const CsvProfile read = read_csv_profile(c.bytes);
    expect_problem(c, read.problem);
    // A good first row must not survive a bad second one, as in "station text": a read with a
    // problem hands out no PVIs.
    EXPECT_TRUE(read.profile.pvis.empty()) << c.what;
  }
}

TEST(ProfileInput, TellsLandXmlCsvAndNeitherByTheContent) {
  struct Case {
    std::string bytes;
    ProfileFormat format;
  };
  // The strings with NUL bytes are UTF-16 text in either byte order and need an explicit length,
  // since a literal would end at its first NUL. "\0\t<\0" mixes the two orders and is neither.
  // Telling the format is looser than reading it: upper-case column names count as CSV here, yet
  // read_csv_profile refuses them.
  const Case cases[] = {
      {"<LandXML/>", ProfileFormat::landxml},
      {"\xEF\xBB\xBF \r\n\t<?xml version=\"1.0\"?><LandXML/>", ProfileFormat::landxml},
      {"station,elevation\n", ProfileFormat::csv},
      {"\xEF\xBB\xBFstation,elevation\n", ProfileFormat::csv},
      {"elevation\n", ProfileFormat::csv},
      {"x<", ProfileFormat::neither},
      {std::string(" \0\n\0<\0", 6), ProfileFormat::landxml},
      {std::string("\0\t\0<", 4), ProfileFormat::landxml},
      {std::string("\0\t<\0", 4), ProfileFormat::neither},
      {"", ProfileFormat::empty},
      {"\xEF\xBB\xBF \r\n", ProfileFormat::blank},
      {"\x1F\x8B\x08", ProfileFormat::gzip},
      {"\n\nSTATION ELEVATION\n", ProfileFormat::csv},
      {"\n\nProfile of the road\n0,1", ProfileFormat::neither},
  };
  for (const Case& c : cases) EXPECT_EQ(format_of(c.bytes), c.format) << c.bytes;
}

TEST(ProfileInput, ChecksEveryProfileAndPointsIntoTheWholeFile) {
  // In the LandXML case the place is the start tag of the third PVI: 20 characters of ProfAlign
  // tag and two PVIs of 14 each put it at column 49.
  const BadCsv cases[] = {
      // The byte order mark is counted: line 3 starts 3 bytes later.
      {"after a byte order mark", "\xEF\xBB\xBFstation,elevation\n0,1\n0,2\n",
       "PVI 2 of the profile: its station does not increase on that of PVI 1", 3, 1},
      {"one PVI", "station,elevation\n\n7,1\n", "the profile has 1 PVI; a grade needs at least two",
       3, 1},
      {"LandXML, second profile",
       "<LandXML><Units><Metric linearUnit=\"meter\"/></Units><Alignments>\n"
       "<Alignment name=\"A\"><Profile><ProfAlign name=\"P\"><PVI>0 1</PVI><PVI>5 "
       "1</PVI></ProfAlign>\n"
       "<ProfAlign name=\"Q\"><PVI>0 1</PVI><PVI>5 1</PVI><PVI>4 1</PVI></ProfAlign></Profile>\n"
       "</Alignment></Alignments></LandXML>",
       "PVI 3 of profile \"Q\" of alignment \"A\": its station does not increase", 3, 49},
  };
  for (const BadCsv& c : cases) {
    const ProfileInput input = read_input(c.bytes, {});
    expect_problem(c, input.problem);
    // One faulty profile refuses the whole file; the sound profile "P" of the LandXML case is not
    // handed out either.
    EXPECT_TRUE(input.profiles.empty()) << c.what;
  }
  // The table itself is sound, so the choice of an alignment alone causes the complaint.
  const ProfileInput chosen = read_input("station,elevation\n0,1\n5,2\n", {"A", std::nullopt});
  ASSERT_TRUE(chosen.problem);
  EXPECT_EQ(chosen.problem->message,
            "a CSV profile names no alignment or profile to choose; --alignment and --profile are "
            "for LandXML files");
  const ProfileInput good = read_input("\xEF\xBB\xBFstation,elevation\n0,1\n5,2\n", {});
  ASSERT_FALSE(good.problem);
  ASSERT_EQ(good.profiles.size(), 1u);
  EXPECT_EQ(good.profiles[0].pvis[1].place.line, 3u);
}

}  // namespace
