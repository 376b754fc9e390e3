/*
 * Tests for the bright-star list reader. ParseBscStarLine turns one line into a BscListStar; the
 * line holds Dec, RA, magnitude, a quoted ten-column name, then the HR, HD and SAO numbers.
 * ReadBscStarList applies that parser to every data line of a file. The cases cover accepted
 * layouts: negative and positive fields, a zero SAO, a trailing carriage return and a blank name.
 * They also cover rejected lines, each of which must come with an error message. At file level
 * they check that comment and blank lines are skipped, that duplicates and empty or missing files
 * are refused, and that errors name the failing line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "star_bsc.h"
#include "star_test_files.h"

namespace cvbuild {
namespace {

// Each case pairs a raw line with its expected values; the line lists Dec before RA, while the
// struct lists ra before dec.
TEST(BscStarList, ParsesTheFixedColumnsOfTheNameField) {
  struct Case {
    const char* line;
    int hr, hd, sao;
    double ra, dec, v;
    const char* name;
  };
  // The last case uses HR 9110, the highest number accepted here (9111 is refused below), and RA
  // 24.0000, so 24 hours itself passes the range check.
  const Case cases[] = {
      {"-16.7161  6.7525 -1.46 \"  9Alp CMa\" 2491  48915 151881", 2491, 48915, 151881, 6.7525, -16.7161, -1.46, "  9Alp CMa"},
      {" 89.2642  2.5302  2.02 \"  1Alp UMi\"  424   8890    308", 424, 8890, 308, 2.5302, 89.2642, 2.02, "  1Alp UMi"},
      {"-60.8353 14.6600 -0.01 \"   Alp1Cen\" 5459 128620 252838", 5459, 128620, 252838, 14.66, -60.8353, -0.01, "   Alp1Cen"},
      {" 28.6075  5.4382  1.65 \"112Bet Tau\" 1791  35497  77168", 1791, 35497, 77168, 5.4382, 28.6075, 1.65, "112Bet Tau"},
      {" 42.5039  3.2491  6.07 \"          \"  966  20063  38674", 966, 20063, 38674, 3.2491, 42.5039, 6.07, "          "},
      {"-60.8356 14.6600  1.33 \"   Alp2Cen\" 5460 128621      0\r", 5460, 128621, 0, 14.66, -60.8356, 1.33, "   Alp2Cen"},
      {"  0.0000 24.0000  5.00 \" 55    UMa\" 9110      0      0", 9110, 0, 0, 0.0, 0.0, 5.0, " 55    UMa"},
  };
  for (const Case& c : cases) {
    BscListStar s;
    std::string error;
    ASSERT_TRUE(ParseBscStarLine(c.line, s, error)) << c.line << ": " << error;
    EXPECT_EQ(s.hr, c.hr) << c.line;
    EXPECT_EQ(s.hd, c.hd) << c.line;
    EXPECT_EQ(s.sao, c.sao) << c.line;
    EXPECT_DOUBLE_EQ(s.raHours, c.ra) << c.line;
    EXPECT_DOUBLE_EQ(s.decDeg, c.dec) << c.line;
    EXPECT_DOUBLE_EQ(s.vMag, c.v) << c.line;
    // The name is compared as exactly ten characters of the fixed array, so its leading and inner
    // spaces must survive the parse unchanged.
    EXPECT_EQ(std::string(s.name.data(), 10), c.name) << c.line;
  }
}

// Each line breaks one rule: a missing or extra field, an unquoted name, a name of nine or eleven
// columns, HR 9111 or 0, Dec beyond 90 degrees, RA beyond 24 hours, a magnitude that is not a
// number, a negative HD, or an unclosed quote.
TEST(BscStarList, RejectsMalformedLines) {
  const char* bad[] = {
      "",
      "-16.7161  6.7525",                                           // fields missing
      "-16.7161  6.7525 -1.46   9Alp CMa  2491  48915 151881",      // name not quoted
      "-16.7161  6.7525 -1.46 \"  9Alp CM\" 2491  48915 151881",    // name 9 columns
      "-16.7161  6.7525 -1.46 \"  9Alp CMa \" 2491  48915 151881",  // name 11 columns
      "-16.7161  6.7525 -1.46 \"  9Alp CMa\" 2491  48915",          // SAO missing
      "-16.7161  6.7525 -1.46 \"  9Alp CMa\" 2491  48915 151881 7", // extra field
      "-16.7161  6.7525 -1.46 \"  9Alp CMa\" 9111  48915 151881",   // HR out of range
      "-16.7161  6.7525 -1.46 \"  9Alp CMa\"    0  48915 151881",
      "-96.7161  6.7525 -1.46 \"  9Alp CMa\" 2491  48915 151881",   // Dec out of range
      "-16.7161 25.7525 -1.46 \"  9Alp CMa\" 2491  48915 151881",   // RA out of range
      "-16.7161  6.7525   nan \"  9Alp CMa\" 2491  48915 151881",
      "-16.7161  6.7525 -1.46 \"  9Alp CMa\" 2491 -48915 151881",
      "-16.7161  6.7525 -1.46 \"  9Alp CMa",
  };
  // A refusal must also fill the error string, so every rejected line explains itself.
  for (const char* line : bad) {
    BscListStar s;
    std::string error;
    EXPECT_FALSE(ParseBscStarLine(line, s, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

TEST(BscStarList, ReadsAFileSkippingCommentsAndFailsOnDuplicates) {
  startest::TempFolder dir;
  startest::WriteText(dir.File("BSC"),
                      "# From the Bright Star Catalogue\n\n"
                      "#    Dec      RA   Mag         Name  BSN     HD    SAO\n"
                      "-16.7161  6.7525 -1.46 \"  9Alp CMa\" 2491  48915 151881\n"
                      " 89.2642  2.5302  2.02 \"  1Alp UMi\"  424   8890    308\n");
  std::vector<BscListStar> stars;
  std::string error;
  // The first three lines are a comment, a blank line and a commented column header; only the two
  // data lines become stars, kept in file order.
  ASSERT_TRUE(ReadBscStarList(dir.File("BSC"), stars, error)) << error;
  ASSERT_EQ(stars.size(), 2u);
  EXPECT_EQ(stars[0].hr, 2491);
  EXPECT_EQ(stars[1].hr, 424);

  // Two identical lines carry HR 2491; the reader fails, and the message carries ":2:", the number
  // of the repeated line.
  startest::WriteText(dir.File("DUP"),
                      "-16.7161  6.7525 -1.46 \"  9Alp CMa\" 2491  48915 151881\n"
                      "-16.7161  6.7525 -1.46 \"  9Alp CMa\" 2491  48915 151881\n");
  EXPECT_FALSE(ReadBscStarList(dir.File("DUP"), stars, error));
  EXPECT_NE(error.find(":2:"), std::string::npos) << error;

  startest::WriteText(dir.File("BAD"), "# header\n-16.7161  6.7525 -1.46 \"  9Alp\" 2491 48915 151881\n");
  EXPECT_FALSE(ReadBscStarList(dir.File("BAD"), stars, error));
  EXPECT_NE(error.find(":2:"), std::string::npos) << "names the line: " << error;

  // A file with nothing but comments yields no stars and counts as a failure; for a missing file
  // the message includes its path.
  startest::WriteText(dir.File("EMPTY"), "# nothing\n");
  EXPECT_FALSE(ReadBscStarList(dir.File("EMPTY"), stars, error));
  EXPECT_FALSE(ReadBscStarList(dir.File("MISSING"), stars, error));
  EXPECT_NE(error.find("MISSING"), std::string::npos) << error;
}

}  // namespace
}  // namespace cvbuild
