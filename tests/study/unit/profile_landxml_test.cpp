// The LandXML reader on small documents written here: what it takes as a
// PVI, what it leaves out, units, the choice of alignment and profile, and
// every complaint with the place it points at.
#include <gtest/gtest.h>

#include <string>

#include "profile_fixtures.h"
#include "study/common/text_place.h"
#include "study/profile/landxml_profiles.h"

namespace {

// Units for the tests that are about something else: with metres the numbers come out as they are
// written.
const char* const metric_units = R"(<Units><Metric linearUnit="meter"/></Units>)";

std::string landxml(const std::string& units, const std::string& alignments) {
  return "<?xml version=\"1.0\"?>\n<LandXML "
         "xmlns=\"http://www.landxml.org/schema/LandXML-1.2\">\n" +
         units + "\n<Alignments>\n" + alignments + "\n</Alignments>\n</LandXML>\n";
}

// The name and the inside are pasted in unescaped, so markup in them becomes part of the document.
// With a one-letter name the start tag is 20 characters long, which the expected columns count on.
std::string alignment(const std::string& name, const std::string& inside) {
  return "<Alignment name=\"" + name + "\">" + inside + "</Alignment>";
}

// Profile and ProfAlign tags take 29 characters for a one-letter name. Inside a one-letter
// alignment the first child therefore starts at column 20 + 29 + 1 = 50, the column many of the
// bad documents expect.
std::string prof_align(const std::string& name, const std::string& inside) {
  return "<Profile><ProfAlign name=\"" + name + "\">" + inside + "</ProfAlign></Profile>";
}

LandXmlProfiles read_copy(const std::string& bytes, const ProfileChoice& choice) {
  return read_landxml_profiles(bytes, choice);
}

struct StationElevation {
  double station;
  double elevation;
};

// The size is asserted first because the loop indexes pvis by the expected count. Values are
// compared exactly, not within a tolerance, so the order of operations in a unit conversion
// matters.
void expect_pvis(const Profile& profile, std::initializer_list<StationElevation> expected) {
  ASSERT_EQ(profile.pvis.size(), expected.size());
  std::size_t i = 0;
  for (const StationElevation& pvi : expected) {
    EXPECT_EQ(profile.pvis[i].station, pvi.station) << "PVI " << i + 1;
    EXPECT_EQ(profile.pvis[i].elevation, pvi.elevation) << "PVI " << i + 1;
    ++i;
  }
}

TEST(ProfileLandXml, TakesPvisAndCurvesInOrderAndLeavesOutGroundAndEmptyCurves) {
  // The empty choice takes every design profile. The fixture must give exactly one, with the same
  // seven points that the CSV test expects of road.csv.
  const LandXmlProfiles read = read_copy(profile_fixture_bytes("metric-road.xml"), {});
  ASSERT_FALSE(read.problem) << read.problem->message;
  ASSERT_EQ(read.profiles.size(), 1u);
  EXPECT_EQ(read.profiles[0].alignment, "HR-CL");
  EXPECT_EQ(read.profiles[0].name, "Design 2026");
  EXPECT_EQ(read.unit, LengthUnit::metre);
  expect_pvis(
      read.profiles[0],
      {{0, 100}, {600, 124}, {1400, 132}, {2000, 114}, {2600, 135}, {3100, 137.5}, {3500, 145.5}});
}

TEST(ProfileLandXml, GivesEachPviItsCurveAndEachProfileItsStationing) {
  // In feet: the curves, equations and alignment come out in metres. The
  // empty curve after the PVI at 500 is that PVI's; the equation without
  // staInternal stands at its staBack in the stationing of the one written
  // before it, and the equations are sorted by where they stand.
  const std::string bytes =
      landxml(R"(<Units><Imperial linearUnit="foot"/></Units>)",
              "<Alignment name=\"A\" staStart=\"100\" length=\"1000\">"
              "<StaEquation staInternal=\"800\" staAhead=\"3000\"/>"
              "<StaEquation staInternal=\"300\" staBack=\"300\" staAhead=\"1000\"/>"
              "<StaEquation staBack=\"3100\" staAhead=\"9000\"/>" +
                  prof_align("P",
                             "<PVI>0 10</PVI><ParaCurve length=\"100\">200 20</ParaCurve>"
                             "<PVI>500 10</PVI><UnsymParaCurve lengthIn=\"40\" lengthOut=\"60\"/>"
                             "<PVI>900 30</PVI>") +
                  "</Alignment>");
  const LandXmlProfiles read = read_copy(bytes, {});
  ASSERT_FALSE(read.problem) << read.problem->message;
  // The reference points into read, which has to stay alive for the rest of the test. With at(),
  // an empty list throws instead of being indexed past its end.
  const Profile& profile = read.profiles.at(0);
  const double ft = 0.3048;
  struct Curve {
    double before, after;
  };
  // One row for each PVI at 0, 200, 500 and 900 ft. A ParaCurve gives one length, split evenly:
  // 100 ft becomes 50 before and 50 after. An UnsymParaCurve gives its two sides itself, 40 and
  // 60, and adds no PVI of its own, so there are four rows and not five.
  const Curve curves[] = {{0, 0}, {50 * ft, 50 * ft}, {40 * ft, 60 * ft}, {0, 0}};
  ASSERT_EQ(profile.pvis.size(), std::size(curves));
  for (std::size_t i = 0; i < std::size(curves); ++i) {
    EXPECT_EQ(profile.pvis[i].curve_before, curves[i].before) << "PVI " << i + 1;
    EXPECT_EQ(profile.pvis[i].curve_after, curves[i].after) << "PVI " << i + 1;
  }
  // They are written in the order 800, 300 and the one without staInternal, and must come out as
  // 300, 800 and 2400 ft.
  ASSERT_EQ(profile.equations.size(), 3u);
  EXPECT_EQ(profile.equations[0].internal, 300 * ft);
  EXPECT_EQ(profile.equations[0].ahead, 1000 * ft);
  EXPECT_EQ(profile.equations[1].internal, 800 * ft);
  // The equation written before it makes 1000 ahead stand at 300 internal, so 3100 lies 2100 ft
  // further on, at 2400 ft. The terms are converted one by one because the comparison is exact and
  // 2400 * ft might differ in the last bit.
  EXPECT_EQ(profile.equations[2].internal, 3100 * ft - 1000 * ft + 300 * ft);
  EXPECT_EQ(profile.equations[2].ahead, 9000 * ft);
  EXPECT_EQ(profile.alignment_start, 100 * ft);
  // The end is staStart plus length, 100 + 1000 = 1100 ft, and not the length alone.
  EXPECT_EQ(profile.alignment_end, 100 * ft + 1000 * ft);
  // The unit is still the one the file was written in, although every length in the profile is now
  // in metres.
  EXPECT_EQ(profile.unit, LengthUnit::international_foot);
}

TEST(ProfileLandXml, RefusesAStationEquationAfterTheProfileItWouldRestation) {
  // The rows of the profile are written before the equation is met.
  const std::string two = "<PVI>0 1</PVI><PVI>10 2</PVI>";
  const LandXmlProfiles read = read_copy(
      landxml(metric_units, alignment("A", prof_align("P", two) +
                                               "\n<StaEquation staBack=\"5\" staAhead=\"7\"/>")),
      {});
  ASSERT_TRUE(read.problem);
  EXPECT_EQ(read.problem->message,
            "alignment \"A\" gives a StaEquation after a ProfAlign it "
            "applies to; gradestudy profile reads an alignment's station "
            "equations before its profiles");
  ASSERT_TRUE(read.problem->place);
  EXPECT_EQ(read.problem->place->line, 6u);
  // In an alignment not chosen it stands in nobody's way.
  const LandXmlProfiles other = read_copy(
      landxml(metric_units,
              alignment("A", prof_align("P", two) + "<StaEquation staBack=\"5\" staAhead=\"7\"/>") +
                  alignment("B", prof_align("P", two))),
      {"B", std::nullopt});
  EXPECT_FALSE(other.problem) << other.problem->message;
}

TEST(ProfileLandXml, RemembersWhereEachPviIsWritten) {
  const std::string bytes = profile_fixture_bytes("metric-road.xml");
  const LandXmlProfiles read = read_copy(bytes, {});
  ASSERT_FALSE(read.problem);
  // The expected place is tied to the layout of the fixture: a line added above its third PVI, or
  // a changed indent, moves it.
  const TextPlace place = read.profiles[0].pvis[2].place;
  EXPECT_EQ(place.line, 23u);
  EXPECT_EQ(place.column, 11u);
}

TEST(ProfileLandXml, ConvertsBothFeetToMetres) {
  struct Case {
    const char* units;
    LengthUnit unit;
    double one_thousand_feet;
  };
  // The two feet are close: 1000 ft are about 304.8006 m in survey feet and 304.8 m in
  // international feet. Only an exact comparison is sure to tell a mix-up of the two.
  const Case cases[] = {
      {R"(<Units><Imperial linearUnit="USSurveyFoot"/></Units>)", LengthUnit::us_survey_foot,
       1000.0 * 1200.0 / 3937.0},
      {R"(<Units><Imperial linearUnit="foot"/></Units>)", LengthUnit::international_foot, 304.8},
  };
  for (const Case& c : cases) {
    const LandXmlProfiles read = read_copy(
        landxml(c.units, alignment("A", prof_align("P", "<PVI>3937 0</PVI><PVI>1000 -3937</PVI>"))),
        {});
    ASSERT_FALSE(read.problem) << c.units;
    EXPECT_EQ(read.unit, c.unit);
    ASSERT_EQ(read.profiles.at(0).pvis.size(), 2u);
    EXPECT_EQ(read.profiles[0].pvis[1].station, c.one_thousand_feet) << c.units;
  }
  // 3937 survey feet are 1200 m on the dot: the product is formed first.
  const LandXmlProfiles survey = read_copy(profile_fixture_bytes("survey-feet.xml"), {});
  ASSERT_FALSE(survey.problem);
  EXPECT_EQ(survey.unit, LengthUnit::us_survey_foot);
  EXPECT_EQ(survey.profiles.at(0).pvis.size(), 5u);
  // Both numbers of a PVI are converted, and the sign is kept: 3937 gives 1200, -7874 gives -2400
  // and 7874 gives 2400, without rounding.
  const LandXmlProfiles exact =
      read_copy(landxml(R"(<Units><Imperial linearUnit="USSurveyFoot"/></Units>)",
                        alignment("A", prof_align("P", "<PVI>3937 -7874</PVI><PVI>7874 0</PVI>"))),
                {});
  ASSERT_FALSE(exact.problem);
  expect_pvis(exact.profiles.at(0), {{1200, -2400}, {2400, 0}});
}

TEST(ProfileLandXml, ChoosesAlignmentsAndProfilesByName) {
  struct Case {
    ProfileChoice choice;
    std::vector<std::string> taken;  // "alignment/profile"
  };
  // An absent name places no limit. A profile name alone is looked for in all alignments, and the
  // two names together must both match. What is taken keeps the order of the document.
  const Case cases[] = {
      {{}, {"Main/Existing", "Main/Proposed", "Ramp A/Design", "Ramp A/Alternative"}},
      {{"Ramp A", std::nullopt}, {"Ramp A/Design", "Ramp A/Alternative"}},
      {{std::nullopt, "Proposed"}, {"Main/Proposed"}},
      {{"Ramp A", "Alternative"}, {"Ramp A/Alternative"}},
  };
  const std::string bytes = profile_fixture_bytes("two-alignments.xml");
  for (const Case& c : cases) {
    const LandXmlProfiles read = read_copy(bytes, c.choice);
    ASSERT_FALSE(read.problem) << read.problem->message;
    std::vector<std::string> taken;
    // Joining both names lets one comparison check which profiles were taken and in what order.
    for (const Profile& p : read.profiles) taken.push_back(p.alignment + "/" + p.name);
    EXPECT_EQ(taken, c.taken);
  }
  const LandXmlProfiles ramp = read_copy(bytes, {"Ramp A", "Design"});
  expect_pvis(ramp.profiles.at(0), {{10000, 86}, {10250, 96}, {10450, 99}});
}

TEST(ProfileLandXml, NamesAProfAlignAfterItsProfileWhenItHasNoName) {
  // The choice asks for "Outer" as well, so the borrowed name has to be in place when profiles are
  // matched against the choice, not merely filled in afterwards.
  const LandXmlProfiles read =
      read_copy(landxml(metric_units, alignment("A",
                                                "<Profile name=\"Outer\"><ProfAlign><PVI>0 1</PVI>"
                                                "<PVI>10 2</PVI></ProfAlign></Profile>")),
                {std::nullopt, "Outer"});
  ASSERT_FALSE(read.problem);
  EXPECT_EQ(read.profiles.at(0).name, "Outer");
}

TEST(ProfileLandXml, ReadsPrefixedNamesAndTextCutByCommentsOrCdata) {
  // Pieces of text are joined with nothing between them, so the 10 and the 0 around the comment
  // make station 100. Tabs and line ends separate the two numbers just as a space does. Elements
  // are known by their names without the lx prefix.
  const std::string bytes =
      "<lx:LandXML xmlns:lx=\"http://www.landxml.org/schema/LandXML-1.2\">"
      "<lx:Units><lx:Metric linearUnit=\"meter\"/></lx:Units><lx:Alignments>"
      "<lx:Alignment name=\"A\"><lx:Profile><lx:ProfAlign name=\"P\">"
      "<lx:PVI>\n\t0\r\n 1 </lx:PVI><lx:PVI>10<!-- a note -->0 2</lx:PVI>"
      "<lx:PVI><![CDATA[200]]> 3</lx:PVI>"
      "</lx:ProfAlign></lx:Profile></lx:Alignment></lx:Alignments></lx:LandXML>";
  const LandXmlProfiles read = read_copy(bytes, {});
  ASSERT_FALSE(read.problem) << read.problem->message;
  expect_pvis(read.profiles.at(0), {{0, 1}, {100, 2}, {200, 3}});
}

// Each bad document, the start of its complaint, and where it points
// (line, column; 0 for the file as a whole).
struct BadCase {
  const char* what;
  std::string bytes;
  ProfileChoice choice;
  const char* message;
  std::size_t line;
  std::size_t column;
};

TEST(ProfileLandXml, NamesWhatIsWrongAndWhere) {
  // A sound pair of PVIs, so that each document using it has only the fault it is about. They are
  // 14 and 15 characters long, which puts an element after them at column 50 + 29 = 79, as "bad
  // elevation" expects.
  const std::string two = "<PVI>0 1</PVI><PVI>10 2</PVI>";
  // A complaint points at the start tag of the element at fault: the Metric element at column 8,
  // behind the 7 characters of the Units tag, but Units itself when it gives both systems. If
  // Units is missing, the root element stands in for it. A choice that matches nothing has no
  // element to blame and so no place. Curves count in the PVI numbers: the CircCurve after two
  // PVIs is PVI 3. In an alignment named "Old road" the tag is 27 characters, so its equation
  // starts at column 28.
  const BadCase cases[] = {
      {"mismatched tag",
       profile_fixture_bytes("broken.xml"),
       {},
       "malformed XML: start-end tags mismatch",
       11,
       24},
      {"empty file", "", {}, "malformed XML: no document element found", 1, 1},
      // The place of a fault at the very end is the end, never past it.
      {"cut in an attribute", "<LandXML>\n<Units a=", {}, "malformed XML: unclosed token", 2, 1},
      {"another root",
       "<?xml version=\"1.0\"?>\n<gpx/>",
       {},
       "not a LandXML file: its root element is \"gpx\"",
       2,
       1},
      {"no units",
       "<LandXML>\n<Alignments/></LandXML>",
       {},
       "no Units element: the unit of the stations and elevations is unknown",
       1,
       1},
      {"kilometres",
       landxml(R"(<Units><Metric linearUnit="kilometer"/></Units>)", ""),
       {},
       "linear unit \"kilometer\" is not one gradestudy reads (meter, USSurveyFoot or foot)",
       3,
       8},
      {"feet under Metric",
       landxml(R"(<Units><Metric linearUnit="foot"/></Units>)", ""),
       {},
       "linear unit \"foot\" is not one",
       3,
       8},
      {"both systems",
       landxml(R"(<Units><Metric linearUnit="meter"/><Imperial linearUnit="foot"/></Units>)", ""),
       {},
       "Units gives both Metric and Imperial units",
       3,
       1},
      {"only ground",
       landxml(metric_units, alignment("A",
                                       "<Profile><ProfSurf name=\"EG\"><PntList2D>0 1 10 2"
                                       "</PntList2D></ProfSurf></Profile>")),
       {},
       "no ProfAlign (design profile) in this LandXML file",
       0,
       0},
      {"no such alignment",
       landxml(metric_units, alignment("A", prof_align("P", two))),
       {"B", std::nullopt},
       "no alignment named \"B\"",
       0,
       0},
      {"no such profile",
       landxml(metric_units, alignment("A", prof_align("P", two))),
       {std::nullopt, "Q"},
       "no ProfAlign named \"Q\"",
       0,
       0},
      {"chosen alignment without a profile",
       landxml(metric_units, alignment("A", prof_align("P", two)) + alignment("B", "")),
       {"B", std::nullopt},
       "alignment \"B\" has no ProfAlign",
       0,
       0},
      {"no such profile there",
       landxml(metric_units, alignment("A", prof_align("P", two))),
       {"A", "Q"},
       "alignment \"A\" has no ProfAlign named \"Q\"",
       0,
       0},
      {"one number",
       landxml(metric_units, alignment("A", prof_align("P", "<PVI>0 1</PVI>\n<PVI>10</PVI>"))),
       {},
       "PVI 2 of profile \"P\" of alignment \"A\": \"10\" is not a station and an elevation",
       6,
       1},
      {"three numbers",
       landxml(metric_units, alignment("A", prof_align("P", "<PVI>0 1 2</PVI>"))),
       {},
       "PVI 1 of profile \"P\" of alignment \"A\": \"0 1 2\" is not",
       5,
       50},
      {"empty PVI",
       landxml(metric_units, alignment("A", prof_align("P", "<PVI/>"))),
       {},
       "PVI 1 of profile \"P\" of alignment \"A\": \"\" is not",
       5,
       50},
      {"bad station",
       landxml(metric_units, alignment("A", prof_align("P", "<PVI>1+00 1</PVI>"))),
       {},
       "PVI 1 of profile \"P\" of alignment \"A\": station \"1+00\" is not a number",
       5,
       50},
      {"bad elevation",
       landxml(metric_units,
               alignment("A", prof_align("P", two + "<CircCurve>20 6x4</CircCurve>"))),
       {},
       "PVI 3 of profile \"P\" of alignment \"A\": elevation \"6x4\" is not a number",
       5,
       79},
      {"infinite elevation",
       landxml(metric_units, alignment("A", prof_align("P", "<PVI>0 inf</PVI>"))),
       {},
       "PVI 1 of profile \"P\" of alignment \"A\": elevation \"inf\" is not a number",
       5,
       50},
      {"station equation without its station ahead",
       landxml(metric_units, alignment("Old road",
                                       "<StaEquation staBack=\"1200\" "
                                       "staInternal=\"1200\"/>" +
                                           prof_align("P", two))),
       {},
       "alignment \"Old road\": a StaEquation needs staAhead, and staInternal or staBack",
       5,
       28},
      {"station equation that is not a number",
       landxml(metric_units, alignment("Old road",
                                       "<StaEquation staAhead=\"1+250\" "
                                       "staInternal=\"1200\"/>" +
                                           prof_align("P", two))),
       {},
       "alignment \"Old road\": staAhead \"1+250\" is not a number",
       5,
       28},
      {"curve length that is not a number",
       landxml(
           metric_units,
           alignment(
               "A",
               prof_align(
                   "P", "<PVI>0 1</PVI><ParaCurve length=\"x\">50 2</ParaCurve><PVI>90 1</PVI>"))),
       {},
       "PVI 2 of profile \"P\" of alignment \"A\": length \"x\" is not a number",
       5,
       64},
  };
  for (const BadCase& c : cases) {
    const LandXmlProfiles read = read_copy(c.bytes, c.choice);
    // Unlike in a helper, a failed ASSERT here ends the whole test, so the cases after it are not
    // tried.
    ASSERT_TRUE(read.problem) << c.what;
    // Many of these documents hold good PVIs before the fault; none of them may be handed out
    // beside a problem.
    EXPECT_TRUE(read.profiles.empty()) << c.what;
    EXPECT_EQ(read.problem->message.rfind(c.message, 0), 0u)
        << c.what << ": " << read.problem->message;
    if (c.line == 0) {
      EXPECT_FALSE(read.problem->place) << c.what;
    } else {
      ASSERT_TRUE(read.problem->place) << c.what;
      const TextPlace place = *read.problem->place;
      EXPECT_EQ(place.line, c.line) << c.what;
      EXPECT_EQ(place.column, c.column) << c.what;
    }
  }
}

TEST(ProfileLandXml, ReadsAnotherAlignmentBesideOneWithStationEquations) {
  const std::string two = "<PVI>0 1</PVI><PVI>10 2</PVI>";
  // "Old" is written first, so a reader that ignored the choice would put it at index 0 and fail
  // the check of the name. Its equation must not reach into "New" either.
  const std::string bytes = landxml(
      metric_units,
      alignment("Old", "<StaEquation staBack=\"5\" staAhead=\"7\"/>" + prof_align("P", two)) +
          alignment("New", prof_align("P", two)));
  const LandXmlProfiles read = read_copy(bytes, {"New", std::nullopt});
  ASSERT_FALSE(read.problem) << read.problem->message;
  EXPECT_EQ(read.profiles.at(0).alignment, "New");
}

// The same document in each encoding a file may declare or mark: names
// come out in UTF-8, places count lone CRs as line ends.
TEST(ProfileLandXml, DecodesDeclaredEncodingsToUtf8) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The byte E4 is the a with two dots in both ISO-8859-1 and windows-1252, so one body serves
  // both declarations.
  const std::string body =
      std::string("<LandXML><Units><Metric linearUnit=\"meter\"/></Units><Alignments>") +
      "<Alignment name=\"Yl\xE4\"><Profile><ProfAlign name=\"P\"><PVI>0 1</PVI>" +
      "<PVI>10 2</PVI></ProfAlign></Profile></Alignment></Alignments></LandXML>";
  // Each byte of the text is also its own Unicode code point below 256, so a zero byte after it
  // makes a little-endian UTF-16 unit: E4 becomes E4 00. The loop widens the mark as well, to the
  // four bytes FF 00 FE 00, which is why four bytes are cut off before the proper two-byte mark is
  // put back.
  std::string utf16;
  for (const char c :
       "\xFF\xFE" + std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + body) {
    const unsigned char u = static_cast<unsigned char>(c);
    utf16 += static_cast<char>(u);
    utf16 += '\0';
  }
  utf16 = "\xFF\xFE" + utf16.substr(4);  // the mark once, not widened
  const Case cases[] = {
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body},
      {"windows-1252 through iconv", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + body},
      {"UTF-16 with its mark", utf16},
  };
  for (const Case& c : cases) {
    const LandXmlProfiles read = read_copy(c.bytes, {});
    ASSERT_FALSE(read.problem) << c.what << ": " << read.problem->message;
    // Every encoding must lead to the same name: U+00E4 is the two bytes C3 A4 in UTF-8.
    EXPECT_EQ(read.profiles.at(0).alignment, "Yl\xC3\xA4") << c.what;
  }
  const LandXmlProfiles bad =
      read_copy("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\r" + body, {});
  ASSERT_TRUE(bad.problem);
  EXPECT_EQ(bad.problem->message, "malformed XML: not well-formed (invalid token)");
  EXPECT_EQ(bad.problem->place->line, 3u);
}

// Input beyond what any profile needs stops the read with a message, so
// memory stays bounded.
TEST(ProfileLandXml, StopsAtTextAndNestingOverTheLimits) {
  // The PVI is left open, so the text that is added to it can grow without an end tag.
  const std::string head =
      std::string("<LandXML><Units><Metric linearUnit=\"meter\"/></Units><Alignments>") +
      "<Alignment name=\"A\"><Profile><ProfAlign name=\"P\"><PVI>";
  // One byte over the limit is the least that must be refused, and blanks count like any other
  // text. The document also ends unfinished, so the limit has to be reported before the missing
  // end tags are.
  const LandXmlProfiles long_text = read_copy(head + std::string(landxml_text_limit + 1, ' '), {});
  ASSERT_TRUE(long_text.problem);
  EXPECT_EQ(long_text.problem->message,
            "PVI 1 of profile \"P\" of alignment \"A\": its text is over 1 MiB");
  std::string deep = "<LandXML>";
  // The root is the first level, so as many more elements as the limit allows go one level too
  // deep. The expected message spells out 10000 and has to be changed along with
  // landxml_depth_limit.
  for (std::size_t i = 0; i < landxml_depth_limit; ++i) deep += "<a>";
  const LandXmlProfiles too_deep = read_copy(deep, {});
  ASSERT_TRUE(too_deep.problem);
  EXPECT_EQ(too_deep.problem->message.rfind("elements nested more than 10000 deep", 0), 0u);
}

}  // namespace
