// Text form of the settings fields: dump lines and the strict setter.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "common/float48.h"
#include "settings/settings_fields.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

// A line counts only when whole. It must start the dump or follow a newline, and must itself end
// with a newline, so "latitude = 44.6" cannot match a longer value.
bool HasLine(const std::string& dump, const std::string& line) {
  return dump.find("\n" + line + "\n") != std::string::npos || dump.rfind(line + "\n", 0) == 0;
}

TEST(SettingsDump, ShowsEveryFieldByName) {
  Settings s = DefaultSettings();
  // Ten bytes holding a quote, a backslash, a control byte and a byte above 127; the expected line
  // shows each one escaped.
  s.cityName.Set(std::string("Qu\"e\\bec\x01\xE9", 10));
  s.colours[5].spare = 9;
  // DumpSettings writes one "name = value" line per field, with arrays shown by index and orbit
  // entries numbered from 1.
  const std::string dump = DumpSettings(s);
  for (const char* line : {
           "magic = 12345",
           "latitude = 44.6",
           "longitude = 63.6",
           "timeZone = 4",
           "deepSkyClassShown[0] = 1",
           "deepSkyClassShown[6] = 1",
           "centreRa = 15015",
           "colours[3] = 0,128,0",
           "colours[5] = 128,128,0,9",
           "orbits[1].name = \"Comet/Asteroid 1\"",
           "orbits[50].name = \"Comet/Asteroid 50\"",
           "orbits[50].ascendingNode = 90",
           "imageViewer = \".\\\\WINGIF.EXE\"",
           "chartBorders[3] = 0.625",
           "encoderAzResolution = 32768",
           "alignStar2Ra = 5.27",
           "fovRectOn = 0",
           "cityName = \"Qu\\\"e\\\\bec\\x01\\xE9\"",
       }) {
    EXPECT_TRUE(HasLine(dump, line)) << "missing line: " << line;
  }
  EXPECT_EQ(dump.find("reserved"), std::string::npos) << "the reserved byte is not a setting";
  // 164 lines for the record outside the orbits, 15 for each of the 50 entries.
  std::size_t lines = 0;
  // Counting newlines: 164 + 15 x 50 = 914.
  for (char c : dump) lines += c == '\n';
  EXPECT_EQ(lines, 914u);
}

TEST(SettingsDump, OverlongLengthByteIsShownClampedWithANote) {
  Settings s;
  // A default-constructed record where only the length byte and the room are set, with the length
  // above the room of 25.
  s.alignStar1Name.length = 200;
  s.alignStar1Name.room.fill('A');
  const std::string dump = DumpSettings(s);
  EXPECT_TRUE(HasLine(dump, "alignStar1Name = \"" + std::string(25, 'A') +
                                "\"  # length byte 200 exceeds the room of 25"));
}

// Every real printed by the dump reads back as the same 6-byte value.
TEST(SettingsDump, RealsReadBackToTheSameBytes) {
  // Each value first passes through the 6-byte form, so FormatReal prints a value the record can
  // hold, and that text must parse back to the very same bytes. 1.7e38 and -1e-30 sit near the
  // limits past which the setter refuses input (1e39 and 1e-39).
  for (double v : {44.6, 63.6, 2.4216667, 89.2333333, 1.0 / 3.0, -1e-30, 1e20, 1.7e38, 0.001, 1993.0}) {
    const double stored = Float48ToDouble(DoubleToFloat48(v));
    Settings s;
    std::string error;
    ASSERT_TRUE(SetSettingsField(s, "latitude", FormatReal(stored), error)) << error;
    EXPECT_EQ(DoubleToFloat48(s.latitude), DoubleToFloat48(stored)) << FormatReal(stored);
  }
  // Whole values print with no decimal point or exponent.
  EXPECT_EQ(FormatReal(10.0), "10");
  EXPECT_EQ(FormatReal(0.0), "0");
  // A value read from stored bytes prints in its shortest form, not with every binary digit.
  EXPECT_EQ(FormatReal(Float48ToDouble({0x86, 0x66, 0x66, 0x66, 0x66, 0x32})), "44.6");
}

TEST(SettingsSet, AcceptsValidValues) {
  Settings s = DefaultSettings();
  std::string error;
  struct Case {
    const char* name;
    const char* value;
  };
  // Each numeric value sits at the edge that the out-of-range cases below go one past, such as
  // 255, 65535, -32768 and -2147483648.
  const Case cases[] = {
      {"showGrid", "1"},
      {"lockObject", "255"},
      {"centreRa", "65535"},
      {"centreDec", "-32768"},
      {"encoderAzResolution", "-2147483648"},
      {"latitude", "-33.5"},
      {"timeZone", "+3"},
      {"planetShown[7]", "0"},
      {"colours[26]", "1,2,3"},
      {"colours[0]", "4, 5 ,6,7"},
      {"cityName", "Australia:Perth"},
      {"chartTitle", "\"Tab\\x09 and \\\"quote\\\"\""},
      {"orbits[50].name", "Hale-Bopp"},
      {"orbits[1].eccentricity", "0.995"},
      {"orbits[2].month", "0"},
  };
  // All cases run on one record, one after another.
  for (const Case& c : cases) EXPECT_TRUE(SetSettingsField(s, c.name, c.value, error)) << c.name << ": " << error;
  EXPECT_EQ(s.showGrid, 1);
  EXPECT_EQ(s.lockObject, 255);
  EXPECT_EQ(s.centreRa, 65535);
  EXPECT_EQ(s.centreDec, -32768);
  // Written as -2147483647 - 1 because 2147483648 does not fit an int, so the literal -2147483648
  // would not have type int.
  EXPECT_EQ(s.encoderAzResolution, -2147483647 - 1);
  EXPECT_EQ(s.latitude, -33.5);
  EXPECT_EQ(s.timeZone, 3.0);
  EXPECT_EQ(s.planetShown[7], 0);
  // Three parts leave the fourth byte at 0, while four parts, even with spaces around the commas,
  // set it.
  EXPECT_EQ(s.colours[26], (ColourRef{1, 2, 3, 0}));
  EXPECT_EQ(s.colours[0], (ColourRef{4, 5, 6, 7}));
  EXPECT_EQ(s.cityName.Text(), "Australia:Perth");
  EXPECT_EQ(s.chartTitle.Text(), "Tab\t and \"quote\"");
  // Orbit entries are named from 1, so orbits[50] is index 49.
  EXPECT_EQ(s.orbits[49].name.Text(), "Hale-Bopp");
  // Reals are kept in the 6-byte form, so the expected value is 0.995 after that round trip.
  EXPECT_EQ(s.orbits[0].eccentricity, Float48ToDouble(DoubleToFloat48(0.995)));
  EXPECT_EQ(s.orbits[1].month, 0);
}

// Every refusal must name its reason in the error text and leave the record equal to the defaults.
// The cases cover unknown names, the identifier, indexes, orbit entry numbers, escapes and text
// room.
TEST(SettingsSet, RefusesBadNamesAndValuesLeavingTheRecord) {
  struct Case {
    const char* name;
    const char* value;
    const char* messagePart;
  };
  const Case cases[] = {
      {"nosuch", "1", "unknown field"},
      {"magic", "1", "identifier"},
      {"lockMode", "256", "out of range"},
      {"lockMode", "-1", "out of range"},
      {"lockMode", "1x", "not a whole number"},
      {"lockMode", "", "not a whole number"},
      {"lockMode", " 1", "not a whole number"},
      {"lockMode", "+-1", "not a whole number"},
      // A flag holds 0 or 1 and nothing else.
      {"showStars", "7", "a flag holds 0 (off) or 1 (on)"},
      {"showGrid", "2", "a flag holds 0 (off) or 1 (on)"},
      {"showGrid", "-1", "a flag holds 0 (off) or 1 (on)"},
      {"showGrid", "", "a flag holds 0 (off) or 1 (on)"},
      {"deepSkyClassShown[6]", "255", "a flag holds 0 (off) or 1 (on)"},
      {"planetAsPoint[0]", "1x", "a flag holds 0 (off) or 1 (on)"},
      {"orbits[1].enabled", "2", "a flag holds 0 (off) or 1 (on)"},
      {"fovRectOn", "01", "a flag holds 0 (off) or 1 (on)"},
      {"centreRa", "65536", "out of range"},
      {"maxTrails", "32768", "out of range"},
      {"encoderAzResolution", "2147483648", "out of range"},
      {"latitude", "nan", "NaN or infinity"},
      {"latitude", "inf", "NaN or infinity"},
      {"latitude", "-infinity", "NaN or infinity"},
      {"latitude", "1e39", "out of range"},
      {"latitude", "1e400", "out of range"},
      {"latitude", "1e-39", "too small"},
      {"latitude", "4.5.6", "not a number"},
      {"latitude", "0x10", "not a number"},
      {"latitude", "4,5", "not a number"},
      {"showGrid[0]", "1", "not an array"},
      {"planetShown", "1", "needs an index 0..7"},
      {"planetShown[8]", "1", "needs an index 0..7"},
      {"planetShown[x]", "1", "not a field name"},
      {"colours[1]", "1,2", "red,green,blue"},
      {"colours[1]", "1,2,3,4,5", "red,green,blue"},
      {"colours[1]", "1,2,300", "out of range"},
      {"orbits[0].name", "x", "entry number 1..50"},
      {"orbits[51].name", "x", "entry number 1..50"},
      {"orbits[1]", "x", "entry number 1..50"},
      {"orbits[1].reserved", "1", "unknown orbit field"},
      {"orbits[1].name", "twenty-six characters long", "does not fit the room of 25"},
      {"chartTitle", "\"unterminated", "closing"},
      {"chartTitle", "\"bad \\q escape\"", "unknown escape"},
      {"chartTitle", "\"inner \" quote\"", "must be written"},
      {"chartTitle", "\"\\x4\"", "unknown escape"},
      {"latitude.x", "1", "not a field name"},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    std::string error;
    // Each case starts from fresh defaults, so one case's write cannot hide another's.
    EXPECT_FALSE(SetSettingsField(s, c.name, c.value, error)) << c.name << "=" << c.value;
    EXPECT_NE(error.find(c.messagePart), std::string::npos)
        << c.name << "=" << c.value << " gave: " << error;
    EXPECT_EQ(s, DefaultSettings()) << c.name << "=" << c.value;
  }
}

// A record written elsewhere may hold other bytes in its flags: they are read,
// shown and saved again as they are (and taken as on), and setting another
// field leaves them alone.
TEST(SettingsSet, StoredFlagBytesStayAsTheyAre) {
  // Flag bytes other than 0 and 1 can only enter through a file image, since the setter refuses
  // them.
  SettingsImage image = EncodeSettings(DefaultSettings());
  image[332] = 7;  // showStars, at its offset in the file
  Settings s = DecodeSettings(image);
  EXPECT_EQ(s.showStars, 7);
  EXPECT_NE(DumpSettings(s).find("\nshowStars = 7\n"), std::string::npos);
  std::string error;
  ASSERT_TRUE(SetSettingsField(s, "showGrid", "0", error)) << error;
  // Setting showGrid rewrites nothing but its own field.
  EXPECT_EQ(EncodeSettings(s)[332], 7);
  ASSERT_TRUE(SetSettingsField(s, "showStars", "0", error)) << error;
  EXPECT_EQ(EncodeSettings(s)[332], 0);
}

TEST(SettingsSet, LongestTextsFit) {
  Settings s;
  std::string error;
  // imageDir holds up to 255 characters and alignStar2Name up to 25; one more than that is
  // refused.
  EXPECT_TRUE(SetSettingsField(s, "imageDir", std::string(255, 'd'), error)) << error;
  EXPECT_FALSE(SetSettingsField(s, "imageDir", std::string(256, 'd'), error));
  EXPECT_TRUE(SetSettingsField(s, "alignStar2Name", std::string(25, 'n'), error)) << error;
  EXPECT_EQ(s.alignStar2Name.Text(), std::string(25, 'n'));
}

// Setting each line of a dump onto an empty record gives the dumped record
// back (spare bytes aside), so the dump is a complete description.
TEST(SettingsSet, DumpLinesRebuildTheRecord) {
  const Settings original = DefaultSettings();
  Settings rebuilt;
  // The identifier is set directly, since the setter refuses magic and its dump line is skipped
  // below.
  rebuilt.magic = kSettingsMagic;
  std::istringstream lines(DumpSettings(original));
  std::string line;
  while (std::getline(lines, line)) {
    // Every dump line has " = " between name and value, and the value is passed on as written,
    // quotes and escapes included.
    const std::size_t eq = line.find(" = ");
    ASSERT_NE(eq, std::string::npos) << line;
    const std::string name = line.substr(0, eq);
    if (name == "magic") continue;
    std::string error;
    ASSERT_TRUE(SetSettingsField(rebuilt, name, line.substr(eq + 3), error)) << line << ": " << error;
  }
  EXPECT_EQ(rebuilt, original);
}

}  // namespace
}  // namespace cv
