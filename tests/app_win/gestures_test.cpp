// The gesture arithmetic: thresholds, the zoom of a drag, the identification
// tolerance, the panel hot spots, the scroll positions and the separation
// message.
#include "app/gestures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cv {
namespace {

TEST(Gestures, DragThresholds) {
  struct Case {
    int dx, dy;
    bool zoom, rightDrag;
  };
  const Case cases[] = {
      {6, 6, true, true},   {5, 40, false, true}, {40, 5, false, true}, {6, 0, false, true},
      {5, 5, false, false}, {-6, -6, true, true}, {0, -6, false, true}, {0, 0, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsZoomDrag(100, 100, 100 + c.dx, 100 + c.dy), c.zoom) << c.dx << "," << c.dy;
    EXPECT_EQ(IsRightDrag(100, 100, 100 + c.dx, 100 + c.dy), c.rightDrag) << c.dx << "," << c.dy;
  }
}

TEST(Gestures, ZoomOfADrag) {
  // A drag over a quarter of a 400-pixel chart height at 60 degrees: 15.
  ZoomRequest z = ZoomFromDrag(60, 300, 100, 200, 200, 400);
  EXPECT_DOUBLE_EQ(z.fieldSize, 15);
  EXPECT_EQ(z.centreX, 250);
  EXPECT_EQ(z.centreY, 150);
  // Halves are truncated: 7 / 2 = 3.
  z = ZoomFromDrag(60, 10, 10, 17, 17, 400);
  EXPECT_EQ(z.centreX, 13);
  EXPECT_EQ(z.centreY, 13);
  EXPECT_DOUBLE_EQ(z.fieldSize, 2);  // 60 x 7 / 400 = 1.05, limited to 2
  z = ZoomFromDrag(180, 0, 0, 10, 800, 400);
  EXPECT_DOUBLE_EQ(z.fieldSize, 180);  // 360 limited
  z = ZoomFromDrag(std::nan(""), 0, 0, 10, 100, 0);
  EXPECT_TRUE(z.fieldSize >= 2 && z.fieldSize <= 180);
}

TEST(Gestures, IdentifyCandidates) {
  DrawnObjectTable table;
  table.Add(103, 100, 1, kDrawnBrightStar);  // 3 pixels right: in
  table.Add(104, 100, 2, kDrawnBrightStar);  // 4 pixels: out
  table.Add(100, 97, 3, kDrawnDeepSky);      // 3 up: in
  table.Add(98, 102, 4, kDrawnBody);         // 2 pixels apart from the click
  table.Add(100, 104, 5, kDrawnSunMoon);     // out
  EXPECT_EQ(CollectIdentifyList(table, 100, 100), (std::vector<std::uint16_t>{0, 2, 3}));
  EXPECT_TRUE(CollectIdentifyList(table, 500, 500).empty());
  DrawnObjectTable crowd;
  for (int i = 0; i < 60; ++i) crowd.Add(50, 50, i, kDrawnBrightStar);
  const auto list = CollectIdentifyList(crowd, 51, 49);
  ASSERT_EQ(list.size(), 50u);
  EXPECT_EQ(list.front(), 0);
  EXPECT_EQ(list.back(), 49);
}

TEST(Gestures, PanelHotSpots) {
  // lineHeight 16, panel 119 wide: rows start at 2 + 15 n; the field column
  // starts at 44; the time row is 21 (y 317) on a full screen.
  PanelGeometry g;
  g.lineHeight = 16;
  g.panelWidth = 119;
  using K = PanelAction::Kind;
  auto cmd = [](int id) { return PanelAction{K::kCommand, id}; };
  struct Case {
    int x, y;
    std::vector<PanelAction> hits;
  };
  const Case cases[] = {
      {10, 5, {cmd(109)}},
      {60, 20, {cmd(105)}},            // row 1 field
      {20, 20, {}},                    // row 1 label: nothing
      {60, 62, {cmd(110)}},            // row 4
      {60, 110, {cmd(191)}},           // row 7
      {60, 170, {cmd(201)}},           // row 11
      {60, 183, {cmd(201), cmd(112)}}, // row 11's band reaches into row 12
      {60, 190, {cmd(112)}},           // row 12 (y 182..198)
      {60, 199, {}},                   // below row 12's band
      {25, 217, {PanelAction{K::kZoomOut, 0}}},     // ZOUT at x 20..51 (r = 32), y 196..227
      {80, 220, {PanelAction{K::kZoomIn, 0}}},      // ZIN at x 67..98
      {80, 228, {}},                   // below the bitmaps
      {10, 320, {cmd(174)}},           // upper half of TIMECHANGE
      {10, 360, {cmd(175)}},           // lower half
      {10, 340, {}},                   // between the halves
      {50, 347, {cmd(227)}},           // the time-step text at y 347
  };
  for (const Case& c : cases)
    EXPECT_EQ(PanelHotSpots(g, c.x, c.y), c.hits) << c.x << "," << c.y;
  g.smallScreen = true;  // the time row moves up to 18 (y 272)
  EXPECT_EQ(PanelHotSpots(g, 10, 280), std::vector<PanelAction>{cmd(174)});
  g.lineHeight = 15;  // 2 x 15 <= 30: the zoom bitmaps are 25 wide
  EXPECT_TRUE(PanelHotSpots(g, 46, 200).empty());
}

TEST(Gestures, ScrollPositions) {
  EXPECT_EQ(CentreRaFromScroll(0), 65247);  // 23.9 h
  EXPECT_EQ(CentreRaFromScroll(239), 0);
  EXPECT_EQ(CentreRaFromScroll(119), 32760);  // 12 h
  EXPECT_EQ(CentreDecFromScroll(-90), 32760);
  EXPECT_EQ(CentreDecFromScroll(45), -16380);
  EXPECT_EQ(CentreRaFromScroll(-5), 65247);  // out of range: the end
  EXPECT_DOUBLE_EQ(AzimuthFromScroll(60), 90);
  EXPECT_DOUBLE_EQ(AltitudeFromScroll(-30), 30);

  Settings s{};
  s.scrollRaDec = 1;
  s.centreRa = 5 * 2730 + 1365;  // 5.5 h
  s.centreDec = -20 * 364;
  ScrollPositions p = ScrollPositionsFor(s);
  EXPECT_EQ(p.horizontal, 184);  // 239 - 55
  EXPECT_EQ(p.vertical, 20);
  s.scrollRaDec = 0;
  s.centreAz = 271.0;
  s.centreAlt = 45.4;
  p = ScrollPositionsFor(s);
  EXPECT_EQ(p.horizontal, 181);  // 180.67
  EXPECT_EQ(p.vertical, -45);
  s.centreAz = std::nan("");
  s.centreAlt = 1e300;
  p = ScrollPositionsFor(s);
  EXPECT_TRUE(p.horizontal >= 0 && p.horizontal <= 239);
  EXPECT_TRUE(p.vertical >= -90 && p.vertical <= 90);
}

TEST(Gestures, SeparationMessage) {
  // One hour of right ascension along the equator is 15 degrees.
  EXPECT_EQ(SeparationMessage(0, 0, 2730, 0, "The angular separation is:", "RA", "Dec"),
            "The angular separation is: 15\xB0" "00'\r\n (15.00\xB0) (RA: +01h00.0m  Dec: +00\xB0" "00')");
  // Across 0 h going west: -1 h, and a declination change of -10 degrees;
  // cos s = cos 10 deg x cos 15 deg gives s = 17.964 deg.
  EXPECT_EQ(SeparationMessage(1365, 3640, 65520 - 1365, 0, "S", "RA", "Dec"),
            std::string("S 17\xB0" "58'\r\n (17.96\xB0) (RA: -01h00.0m  Dec: -10\xB0" "00')"));
}

TEST(Gestures, ChartArea) {
  const PixelRect chart{120, 0, 800, 600};
  EXPECT_TRUE(InChartArea(chart, 120, 0));
  EXPECT_TRUE(InChartArea(chart, 800, 600));
  EXPECT_FALSE(InChartArea(chart, 119, 10));
  EXPECT_FALSE(InChartArea(chart, 300, 601));
  int x = 1000, y = -4;
  ClampToChart(chart, x, y);
  EXPECT_EQ(x, 800);
  EXPECT_EQ(y, 0);
}

}  // namespace
}  // namespace cv
