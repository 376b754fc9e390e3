// Constellation figure builder: reading one culture of the lines file and
// laying the polylines out in a fixed number of vertex records.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalog/catalog_load.h"
#include "catalog_builder/star_test_files.h"
#include "sky_common.h"
#include "sky_figures.h"

namespace cvbuild {
namespace {

using startest::TempFolder;
using startest::WriteText;

// C opens a culture, # lines name the constellation for what follows, M starts a polyline at a
// star number, and D draws on to the next star. The Chinese section must be ignored when Western
// is asked for.
const char* const kLines =
    "# Constellation Lines data file\n"
    "C Western\n"
    "# Andromeda\n"
    "M 358\n"
    "D 3627\n"
    "D 6860\n"
    "# Aries\n"
    "M 6860\n"
    "D 11502\n"
    "M 12929\n"
    "D 11502\n"
    "C Chinese\n"
    "M 1\n"
    "D 2\n";

// RA in hours and Dec in degrees, keyed by star number. 99999 has no entry, and the
// missing-position test relies on that.
std::map<int, std::pair<double, double>> Positions() {
  return {{358, {0.1398, 29.09}},  {3627, {0.6556, 30.86}}, {6860, {1.1622, 35.62}},
          {11502, {1.8922, 19.29}}, {12929, {2.1196, 23.46}}, {1, {1.0, 1.0}}, {2, {2.0, 2.0}}};
}

TEST(Figures, ReadsOnlyTheChosenCulture) {
  TempFolder dir;
  WriteText(dir.File("clines.dat"), kLines);
  std::vector<FigurePolyline> lines;
  std::string error;
  ASSERT_TRUE(ReadFigureLines(dir.File("clines.dat"), "Western", lines, error)) << error;
  // One polyline per M line: one under Andromeda and two under Aries.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].constellation, "Andromeda");
  EXPECT_EQ(lines[0].stars, (std::vector<int>{358, 3627, 6860}));
  EXPECT_EQ(lines[1].stars, (std::vector<int>{6860, 11502}));
  EXPECT_EQ(lines[2].constellation, "Aries");
  EXPECT_EQ(lines[2].stars, (std::vector<int>{12929, 11502}));
}

TEST(Figures, MissingOrMalformedSourceFails) {
  TempFolder dir;
  std::vector<FigurePolyline> lines;
  std::string error;
  EXPECT_FALSE(ReadFigureLines(dir.File("none.dat"), "Western", lines, error));
  WriteText(dir.File("a.dat"), kLines);
  EXPECT_FALSE(ReadFigureLines(dir.File("a.dat"), "Klingon", lines, error));
  // Rejected in turn: an unknown record letter, D before any M, a non-numeric star, an extra
  // field, and a culture with no lines.
  const char* const bad[] = {"C Western\nM 358\nX 12\n", "C Western\nD 358\n",
                             "C Western\nM abc\n", "C Western\nM 358 12\n", "C Western\n"};
  for (const char* text : bad) {
    WriteText(dir.File("b.dat"), text);
    EXPECT_FALSE(ReadFigureLines(dir.File("b.dat"), "Western", lines, error)) << text;
  }
}

TEST(Figures, FitsWithPenUpPadding) {
  const std::vector<FigurePolyline> lines = {{"And", {358, 3627, 6860}}, {"Ari", {12929, 11502}}};
  FigureLayout layout;
  std::string error;
  ASSERT_TRUE(LayOutFigures(lines, Positions(), 10, layout, error)) << error;
  ASSERT_EQ(layout.records.size(), 10u);
  EXPECT_EQ(layout.used, 7);
  EXPECT_EQ(layout.polylines, 2);
  // Each polyline takes a pen-up record followed by one record per star, so 1+3 and 1+2 give 7
  // used. Records 7 to 9 are pen-up padding, and record 1 is the first vertex, star 358.
  const bool penUp[] = {true, false, false, false, true, false, false, true, true, true};
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(cv::IsPenUp(layout.records[i]), penUp[i]) << i;
  EXPECT_EQ(layout.records[1].ra, RaHoursToCode(0.1398));
  EXPECT_EQ(layout.records[1].dec, DecDegreesToCode(29.09));
  EXPECT_TRUE(layout.dropped.empty());
  EXPECT_EQ(layout.joined, 0);
}

TEST(Figures, TooManyJoinsContinuingLinesBeforeDropping) {
  // The second And polyline starts at 6860, where the first ends, so it can be appended without
  // its own pen-up record or a repeated 6860.
  const std::vector<FigurePolyline> lines = {
      {"And", {358, 3627, 6860}}, {"And", {6860, 11502}}, {"Ari", {12929, 11502}}};
  FigureLayout layout;
  std::string error;
  // Needs 10 as given; joining the second onto the first saves two.
  ASSERT_TRUE(LayOutFigures(lines, Positions(), 8, layout, error)) << error;
  EXPECT_EQ(layout.joined, 1);
  EXPECT_EQ(layout.used, 8);
  EXPECT_TRUE(layout.dropped.empty());
  // Still too small: the last polyline goes, and the report names it.
  ASSERT_TRUE(LayOutFigures(lines, Positions(), 6, layout, error)) << error;
  EXPECT_EQ(layout.used, 5);
  ASSERT_EQ(layout.dropped.size(), 1u);
  // After the join, dropping Ari's 3 records leaves 5 used, padded with pen-up records to 6.
  EXPECT_EQ(layout.dropped[0], "Ari: 1 lines");
  EXPECT_EQ(layout.records.size(), 6u);
}

TEST(Figures, StarWithoutPositionFails) {
  FigureLayout layout;
  std::string error;
  // Star 99999 has no position, and the error must name it.
  EXPECT_FALSE(LayOutFigures({{"Ori", {358, 99999}}}, Positions(), 10, layout, error));
  EXPECT_NE(error.find("99999"), std::string::npos) << error;
}

TEST(Figures, WrittenFileLoads) {
  TempFolder dir;
  FigureLayout layout;
  std::string error;
  // Round trip: the loader must return exactly the records that were laid out, padding included.
  ASSERT_TRUE(LayOutFigures({{"And", {358, 3627}}}, Positions(), cv::kFigureVertexCount, layout,
                            error));
  ASSERT_TRUE(WriteFigureFile(dir.Path(), layout, error)) << error;
  std::vector<cv::FigureVertex> loaded;
  ASSERT_TRUE(cv::LoadConstellationFigures(dir.Path(), loaded));
  EXPECT_EQ(loaded, layout.records);
}

}  // namespace
}  // namespace cvbuild
