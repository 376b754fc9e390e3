// Constellation boundary builder: merging shared edges, leaving out the pole
// cuts, spending the segment budget where the boundaries curve, padding, and
// telling a B1875.0 outline file from a J2000.0 one.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "astro/precession.h"
#include "catalog/catalog_load.h"
#include "catalog_builder/star_test_files.h"
#include "sky_boundaries.h"

namespace cvbuild {
namespace {

using startest::TempFolder;
using startest::WriteText;

// A box from (ra0, dec0) to (ra1, dec1) with its parallel edges interpolated
// every `step` hours and its hour-circle edges every degree, counter-clockwise.
BoundaryOutline Box(const std::string& name, double ra0, double ra1, double dec0, double dec1,
                    double step) {
  BoundaryOutline b{name, {}};
  for (double ra = ra0; ra < ra1 - 1e-9; ra += step) b.points.emplace_back(ra, dec0);
  for (double dec = dec0; dec < dec1 - 1e-9; dec += 1.0) b.points.emplace_back(ra1, dec);
  for (double ra = ra1; ra > ra0 + 1e-9; ra -= step) b.points.emplace_back(ra, dec1);
  for (double dec = dec1; dec > dec0 + 1e-9; dec -= 1.0) b.points.emplace_back(ra0, dec);
  return b;
}

std::tuple<int, int, int, int> Key(const cv::BoundarySegment& s) {
  std::tuple<int, int, int, int> a{s.ra1, s.dec1, s.ra2, s.dec2}, b{s.ra2, s.dec2, s.ra1, s.dec1};
  return std::min(a, b);
}

TEST(Boundaries, SharedEdgesOnceAndEveryRecordFilled) {
  // Two neighbours sharing the hour circle at 2 h; the parallels at 20 and
  // 30 degrees curve, the hour circles do not.
  const std::vector<BoundaryOutline> outlines = {Box("A", 1.0, 2.0, 20.0, 30.0, 0.1),
                                                 Box("B", 2.0, 3.0, 20.0, 30.0, 0.1)};
  BoundaryLayout layout;
  std::string error;
  ASSERT_TRUE(LayOutBoundaries(outlines, 20, layout, error)) << error;
  ASSERT_EQ(layout.records.size(), 20u);
  EXPECT_EQ(layout.uniqueEdges, 2 * 2 * 10 + 3 * 10);  // the shared 10 edges count once
  EXPECT_EQ(layout.paths, 3);  // junctions at (2 h, 20) and (2 h, 30)
  EXPECT_EQ(layout.padded, 0);
  std::set<std::tuple<int, int, int, int>> seen;
  int splitHourCircles = 0;
  for (const cv::BoundarySegment& s : layout.records) {
    EXPECT_TRUE(seen.insert(Key(s)).second) << "segment written twice";
    EXPECT_FALSE(s.ra1 == s.ra2 && s.dec1 == s.dec2) << "zero-length segment";
    if (s.ra1 == s.ra2 && std::abs(s.dec1 - s.dec2) < 10 * 364) ++splitHourCircles;
  }
  EXPECT_EQ(splitHourCircles, 0) << "hour circles are straight and need no split";
  EXPECT_LT(layout.worstDeviationArcmin, 3.0);
}

TEST(Boundaries, FewerSourcePointsThanSegmentsPadsWithZeroLength) {
  const std::vector<BoundaryOutline> outlines = {Box("A", 1.0, 2.0, 20.0, 22.0, 0.5)};
  BoundaryLayout layout;
  std::string error;
  ASSERT_TRUE(LayOutBoundaries(outlines, 12, layout, error)) << error;
  EXPECT_EQ(layout.segments, 8);  // every source edge
  EXPECT_EQ(layout.padded, 4);
  for (std::size_t i = 8; i < 12; ++i) {
    const cv::BoundarySegment& s = layout.records[i];
    EXPECT_TRUE(s.ra1 == s.ra2 && s.dec1 == s.dec2) << i;
  }
  EXPECT_EQ(layout.worstDeviationArcmin, 0.0);
}

TEST(Boundaries, PoleCutsLeftOut) {
  // A polar cap closed through the pole, as outline files draw it.
  BoundaryOutline cap{"Oct", {}};
  for (int h = 0; h <= 24; ++h) cap.points.emplace_back(h % 24, -82.5);
  cap.points.emplace_back(0.0, -90.0);
  BoundaryLayout layout;
  std::string error;
  ASSERT_TRUE(LayOutBoundaries({cap}, 10, layout, error)) << error;
  EXPECT_EQ(layout.poleCuts, 1);  // down to the pole and back: one edge
  EXPECT_EQ(layout.uniqueEdges, 24);
  for (const cv::BoundarySegment& s : layout.records) {
    EXPECT_GT(s.dec1, -89 * 364);
    EXPECT_GT(s.dec2, -89 * 364);
  }
}

TEST(Boundaries, TooManyPathsFails) {
  const std::vector<BoundaryOutline> outlines = {Box("A", 1.0, 2.0, 20.0, 30.0, 0.1),
                                                 Box("B", 2.0, 3.0, 20.0, 30.0, 0.1)};
  BoundaryLayout layout;
  std::string error;
  EXPECT_FALSE(LayOutBoundaries(outlines, 2, layout, error));
  EXPECT_FALSE(error.empty());
}

TEST(Boundaries, EpochOfTheOutlinesIsRecognised) {
  std::vector<BoundaryOutline> b1875 = {Box("A", 1.0, 4.0, 20.0, 30.0, 0.1),
                                        Box("B", 10.0, 14.0, -40.0, -30.0, 0.1)};
  double given = 0, other = 0;
  EXPECT_TRUE(OutlinesAreB1875(b1875, given, other));
  EXPECT_LT(given, 1e-9);
  std::vector<BoundaryOutline> j2000 = b1875;
  PrecessOutlinesToJ2000(j2000);
  EXPECT_FALSE(OutlinesAreB1875(j2000, given, other));
  EXPECT_LT(other, 1e-3);
  // A corner moves by the precession of 125 years (about 0.7 deg here).
  double ra = 1.0, dec = 20.0;
  cv::Precess(ra, dec, 2000.0 + (2405889.258550475 - 2451545.0) / 365.25, 2000.0);
  EXPECT_NEAR(j2000[0].points[0].first, ra, 1e-9);
  EXPECT_NEAR(j2000[0].points[0].second, dec, 1e-9);
  EXPECT_GT(std::abs(dec - 20.0), 0.5);
}

TEST(Boundaries, ReadsOutlineFile) {
  TempFolder dir;
  WriteText(dir.File("cbounds.dat"),
            ":Andromeda\n  -0.5698071   53.1870041 1\n  -0.6375294   53.1849251 1\n"
            "   1.0 50.0\n:Antlia\n 10.0 -30.0 0\n 10.5 -30.0 0\n 10.5 -25.0 0\n");
  std::vector<BoundaryOutline> outlines;
  std::string error;
  ASSERT_TRUE(ReadBoundaryOutlines(dir.File("cbounds.dat"), outlines, error)) << error;
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(outlines[0].constellation, "Andromeda");
  EXPECT_NEAR(outlines[0].points[0].first, 24.0 - 0.5698071, 1e-9);  // RA reduced into 0..24 h
  EXPECT_EQ(outlines[1].points.size(), 3u);
  const char* const bad[] = {" 1.0 50.0\n:A\n 1 2\n 2 2\n 3 3\n", ":A\n 1.0 x\n",
                             ":A\n 1.0 95.0\n 2 2\n 3 3\n", ":A\n 1 2\n 2 2\n", ""};
  for (const char* text : bad) {
    WriteText(dir.File("bad.dat"), text);
    EXPECT_FALSE(ReadBoundaryOutlines(dir.File("bad.dat"), outlines, error)) << text;
  }
  EXPECT_FALSE(ReadBoundaryOutlines(dir.File("none.dat"), outlines, error));
}

TEST(Boundaries, WrittenFileLoads) {
  TempFolder dir;
  BoundaryLayout layout;
  std::string error;
  ASSERT_TRUE(LayOutBoundaries({Box("A", 1.0, 2.0, 20.0, 30.0, 0.1)}, cv::kBoundarySegmentCount,
                               layout, error));
  ASSERT_TRUE(WriteBoundaryFile(dir.Path(), layout, error)) << error;
  std::vector<cv::BoundarySegment> loaded;
  ASSERT_TRUE(cv::LoadBoundaries(dir.Path(), loaded));
  EXPECT_EQ(loaded, layout.records);
}

}  // namespace
}  // namespace cvbuild
