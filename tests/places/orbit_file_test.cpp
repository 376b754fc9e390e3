/*
 * Tests the orbit list's text format, where each entry is two lines: a name, then a record of a
 * state letter, a kind letter, an epoch year and ten or eleven numbers. WriteOrbitText and
 * ReadOrbitText are checked as a round trip, and the reader alone on uneven spacing, line ends and
 * every range it refuses. A failed read keeps the records read before the bad one and leaves later
 * entries as they were. The writer keeps its two-line shape for any stored value, and
 * SaveOrbitFile and LoadOrbitFile are checked on a temporary folder.
 */
#include "places/orbit_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "settings/settings_file.h"

namespace cv {
namespace {

// The program's default entries: disabled comets named "Comet/Asteroid k".
OrbitList DefaultList() { return DefaultSettings().orbits; }
// k counts from 1, so DefaultEntry(3) is list index 2.
OrbitEntry DefaultEntry(int k) { return DefaultList()[static_cast<std::size_t>(k - 1)]; }

bool Read(const std::string& text, OrbitList& list) {
  std::istringstream in(text);
  return ReadOrbitText(in, list);
}

TEST(OrbitFile, DefaultEntryLineAndRoundTrip) {
  const OrbitList list = DefaultList();
  const std::string text = WriteOrbitText(list);
  EXPECT_EQ(text.substr(0, 18), "Comet/Asteroid 1\r\n");
  EXPECT_NE(text.find("D C 2000 1993.0000 1 1.0000 1.00000 1.00000 0.0000 90.0000 45.0000 1.00 1.00\r\n"),
            std::string::npos);

  OrbitList back;
  // Every slot starts default-constructed, so the equality below holds only if reading restored
  // every field of every entry from the text.
  back.fill(OrbitEntry{});
  ASSERT_TRUE(Read(text, back));
  EXPECT_EQ(back, list);
}

TEST(OrbitFile, AsteroidCarriesMeanAnomalyAndEpoch) {
  OrbitList list = DefaultList();
  OrbitEntry& e = list[0];
  e.enabled = 1;
  e.isAsteroid = 1;
  // With isAsteroid and epochB1950 set, the record reads "E A 1950" and carries a mean anomaly
  // after the day, giving 11 numbers, where a comet has 10.
  e.epochB1950 = 1;
  e.name.Set("Vesta");
  e.year = 1991.0; e.month = 10; e.day = 1.5;
  e.meanAnomaly = 334.0523; e.distance = 2.36151; e.eccentricity = 0.09002;
  e.argPerihelion = 150.1025; e.ascendingNode = 104.0273; e.inclination = 7.1399;
  e.magH = 3.2; e.magG = 0.32;
  const std::string text = WriteOrbitText(list);
  // The search starts at 7, past the "\r\n" after "Vesta" at index 5, so it finds the end of the
  // record line; adding 2 keeps that line break in the compared text.
  EXPECT_EQ(text.substr(0, text.find("\r\n", 7) + 2),
            "Vesta\r\nE A 1950 1991.0000 10 1.5000 334.0523 2.36151 0.09002 150.1025 104.0273 "
            "7.1399 3.20 0.32\r\n");
  OrbitList back = DefaultList();
  ASSERT_TRUE(Read(text, back));
  EXPECT_EQ(back, list);
}

TEST(OrbitFile, ReadingIsLenientAboutSpacingAndLineEnds) {
  OrbitList list = DefaultList();
  // A value the file never holds, used to show that reading leaves the field alone.
  list[1].reserved = 0x5A;
  // LF only, tabs and line breaks between numbers, extra text after the last
  // number, a name longer than 25 characters.
  const std::string text =
      "A name that is much longer than twenty-five\n"
      "E C 2000\t1986.0000 2 9.4590\n0.58700 0.96700 111.8000 58.1000 162.2000 4.00 6.00 trailing\n"
      "Second\r\nD A 1950 2000 1 1.5 10 2.5 0.1 1 2 3 4 5\r\n";
  ASSERT_TRUE(Read(text, list));
  // The name is cut to its first 25 characters.
  EXPECT_EQ(list[0].name.Text(), "A name that is much longe");
  EXPECT_EQ(list[0].enabled, 1);
  EXPECT_EQ(list[0].isAsteroid, 0);
  EXPECT_DOUBLE_EQ(list[0].day, 9.459);
  EXPECT_DOUBLE_EQ(list[0].inclination, 162.2);
  // Numbers are read across line breaks, and the word after the last one is ignored.
  EXPECT_DOUBLE_EQ(list[0].magG, 6.0);
  EXPECT_EQ(list[1].name.Text(), "Second");
  EXPECT_EQ(list[1].isAsteroid, 1);
  EXPECT_EQ(list[1].epochB1950, 1);
  EXPECT_DOUBLE_EQ(list[1].meanAnomaly, 10.0);
  EXPECT_EQ(list[1].reserved, 0x5A);
  EXPECT_EQ(list[2], DefaultEntry(3)) << "entries after the file's records keep their contents";
}

TEST(OrbitFile, BadRecordStopsTheLoadKeepingEarlierRecords) {
  const std::string good = "Good\r\nE C 2000 1990 1 1 1 0.5 0 0 0 5 5\r\n";
  struct Case {
    const char* what;
    const char* lineB;
  } cases[] = {
      {"state letter", "X C 2000 1990 1 1 1 0.5 0 0 0 5 5"},
      {"kind letter", "E Q 2000 1990 1 1 1 0.5 0 0 0 5 5"},
      {"epoch", "E C 1900 1990 1 1 1 0.5 0 0 0 5 5"},
      {"not a number", "E C 2000 abc 1 1 1 0.5 0 0 0 5 5"},
      {"nan", "E C 2000 nan 1 1 1 0.5 0 0 0 5 5"},
      {"point without digits", "E C 2000 1990. 1 1 1 0.5 0 0 0 5 5"},
      {"too few numbers", "E C 2000 1990 1 1 1 0.5 0 0 0 5"},
      {"year low", "E C 2000 -4714 1 1 1 0.5 0 0 0 5 5"},
      {"year high", "E C 2000 10000 1 1 1 0.5 0 0 0 5 5"},
      {"month", "E C 2000 1990 13 1 1 0.5 0 0 0 5 5"},
      {"day 0.5", "E C 2000 1990 1 0.5 1 0.5 0 0 0 5 5"},
      {"mean anomaly 360", "E A 2000 1990 1 1 360 1 0.5 0 0 0 5 5"},
      {"distance", "E C 2000 1990 1 1 0.0009 0.5 0 0 0 5 5"},
      {"eccentricity", "E C 2000 1990 1 1 1 2.1 0 0 0 5 5"},
      {"perihelion argument", "E C 2000 1990 1 1 1 0.5 360 0 0 5 5"},
      {"node", "E C 2000 1990 1 1 1 0.5 0 -1 0 5 5"},
      {"inclination", "E C 2000 1990 1 1 1 0.5 0 0 180.5 5 5"},
      {"magnitude", "E C 2000 1990 1 1 1 0.5 0 0 0 1001 5"},
      {"huge exponent", "E C 2000 1990 1 1 1e999 0.5 0 0 0 5 5"},
  };
  for (const Case& c : cases) {
    OrbitList list = DefaultList();
    // The good record fills entry 0, and the bad one makes the whole read fail without changing
    // entry 1.
    EXPECT_FALSE(Read(good + "Bad\r\n" + c.lineB + "\r\n", list)) << c.what;
    EXPECT_EQ(list[0].name.Text(), "Good") << c.what;
    EXPECT_EQ(list[1], DefaultEntry(2)) << c.what;
  }
}

TEST(OrbitFile, EdgesOfTheAcceptedRanges) {
  OrbitList list = DefaultList();
  // Each value sits at its accepted edge: year -4713, month 0, day 32, distance 1000 and
  // eccentricity 2 are taken, where the refused cases above use -4714, 13, 0.5, 0.0009 and 2.1.
  ASSERT_TRUE(Read("Edges\nD A 1950 -4713 0 32 0 1000 2 0 359.9999 -90 0 1000\n", list));
  EXPECT_EQ(list[0].month, 0);
  EXPECT_DOUBLE_EQ(list[0].year, -4713);
  // A comet's mean anomaly is not in the file and becomes 0.
  list[0].meanAnomaly = 77;
  ASSERT_TRUE(Read("Comet\nD C 2000 1990 1 1 1 0.5 0 0 0 5 5\n", list));
  EXPECT_EQ(list[0].meanAnomaly, 0.0);
}

TEST(OrbitFile, ThreeRecordsChangeThreeEntriesAndTrailingNameIsIgnored) {
  OrbitList list = DefaultList();
  std::string text;
  for (int k = 0; k < 3; ++k) text += "N" + std::to_string(k) + "\r\nE C 2000 1990 1 1 1 0.5 0 0 0 5 5\r\n";
  // A name with no record after it is not an entry and leaves list[3] unchanged.
  text += "dangling name";
  ASSERT_TRUE(Read(text, list));
  EXPECT_EQ(list[2].name.Text(), "N2");
  EXPECT_EQ(list[3], DefaultEntry(4));
  // An empty file is a successful load that changes nothing.
  OrbitList untouched = DefaultList();
  EXPECT_TRUE(Read("", untouched));
  EXPECT_EQ(untouched, DefaultList());
}

TEST(OrbitFile, WriterKeepsTheShapeForAnyStoredValue) {
  OrbitList list = DefaultList();
  // The name's CR and LF become spaces, and NaN and infinity are written as zeros, so each entry
  // still takes exactly two lines.
  list[0].name.Set("two\r\nlines");
  list[0].year = std::numeric_limits<double>::quiet_NaN();
  list[0].distance = std::numeric_limits<double>::infinity();
  list[0].magG = 1e300;
  const std::string text = WriteOrbitText(list);
  EXPECT_EQ(text.rfind("two  lines\r\nD C 2000 0.0000 1 1.0000 0.00000", 0), 0u);
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 100u);
}

// A file with more decimals than are written loads; saving it must give a file
// that loads again, also for angles just below 360 degrees.
TEST(OrbitFile, SavedAnglesJustBelowAFullTurnLoadAgain) {
  OrbitList list = DefaultList();
  // Angles are written to four decimals, so 359.99999 would print as 360.0000, which the reader
  // refuses; the next check expects 0.0000 for these angles instead.
  ASSERT_TRUE(Read("Edge\r\nE A 2000 2000.0 1 1.0 359.99999 2.5 0.1 359.99996 359.999951 10.0 3.0 0.15\r\n",
                   list));
  EXPECT_EQ(list[0].argPerihelion, 359.99996);
  const std::string text = WriteOrbitText(list);
  EXPECT_EQ(text.rfind("Edge\r\nE A 2000 2000.0000 1 1.0000 0.0000 2.50000 0.10000 0.0000 0.0000 ", 0), 0u);
  OrbitList back = DefaultList();
  EXPECT_TRUE(Read(text, back));
}

TEST(OrbitFile, FileFunctions) {
  const auto dir = std::filesystem::temp_directory_path() / "caelvista_orbit_file_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "x.orb").string();
  OrbitList list = DefaultList();
  list[4].enabled = 1;
  ASSERT_TRUE(SaveOrbitFile(path, list));
  OrbitList back = DefaultList();
  ASSERT_TRUE(LoadOrbitFile(path, back));
  EXPECT_EQ(back, list);
  // Loading a missing file and saving into folders that do not exist both report failure.
  EXPECT_FALSE(LoadOrbitFile((dir / "missing.orb").string(), back));
  EXPECT_FALSE(SaveOrbitFile((dir / "no" / "such" / "dir.orb").string(), list));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cv
