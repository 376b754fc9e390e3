// The printed page's geometry and symbols, checked on a recording canvas with
// values worked out by hand from the page rules (inches x units per inch,
// nearest with halves to even).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "canvas/recording_canvas.h"
#include "chart/print_layers.h"
#include "chart/print_page.h"
#include "chart/projection.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

// A Letter sheet (8.5 x 11 in) whose whole area is printable.
PageDevice Letter(int dpiX = 300, int dpiY = 300, bool landscape = false) {
  PageDevice d;
  d.logPixelsX = dpiX;
  d.logPixelsY = dpiY;
  const double w = landscape ? 11.0 : 8.5, h = landscape ? 8.5 : 11.0;
  d.horzSizeMm = w * 25.4;
  d.vertSizeMm = h * 25.4;
  d.physicalWidth = static_cast<int>(std::lround(w * dpiX));
  d.physicalHeight = static_cast<int>(std::lround(h * dpiY));
  d.lineHeight = 50;
  d.charWidth = 25;
  return d;
}

Settings PageSettings() {
  Settings s = DefaultSettings();
  s.chartBorders = {0.625, 0.625, 0.625, 0.625};
  s.chartTitleBox = 1;
  s.chartLegendBox = 1;
  s.chartSymbolScale = 1.0;
  return s;
}

TEST(PageGeometry, ChartTitleAndLegendBoxesInBothOrientations) {
  // Letter at 300 dpi, borders 0.625 in: chart edges nearest(187.5) = 188,
  // nearest(2362.5) = 2362, nearest(3112.5) = 3112. Line 50, half line 25,
  // character 25: title box 3 x 50 + 25 = 175 high (+4 taken from the chart),
  // legend 8 x 50 + 25 = 425 high (+2), landscape legend column
  // nearest(0.35 x 300) + 12 x 25 = 405 wide (+3).
  struct Case {
    const char* name;
    PageDevice device;
    bool title, legend;
    PixelRect chart, titleBox, legendBox;
  };
  const Case cases[] = {
      {"portrait, both boxes", Letter(), true, true, {188, 188, 2362, 2506},
       {188, 2937, 2362, 3112}, {188, 2509, 2362, 2934}},
      {"portrait, title only", Letter(), true, false, {188, 188, 2362, 2933},
       {188, 2936, 2362, 3111}, {}},
      {"portrait, no boxes", Letter(), false, false, {188, 188, 2362, 3112}, {}, {}},
      {"landscape, both boxes", Letter(300, 300, true), true, true, {188, 188, 2704, 2183},
       {188, 2186, 3112, 2361}, {2707, 188, 3112, 2183}},
      {"landscape, legend only", Letter(300, 300, true), false, true, {188, 188, 2704, 2362},
       {}, {2707, 188, 3112, 2362}},
  };
  for (const Case& c : cases) {
    Settings s = PageSettings();
    s.chartTitleBox = c.title;
    s.chartLegendBox = c.legend;
    const PageLayout p = LayoutPage(MakePageMetrics(c.device, s), s);
    EXPECT_EQ(p.chart, c.chart) << c.name;
    if (c.title) {
      EXPECT_EQ(p.title, c.titleBox) << c.name;
    }
    if (c.legend) {
      EXPECT_EQ(p.legend, c.legendBox) << c.name;
    }
  }
}

TEST(PageGeometry, BordersCountFromThePaperEdgeAndKeepAMinimumMargin) {
  // A printer that cannot print the outer 0.25 in (75 units at 300 dpi) of a
  // Letter sheet: printable 8.0 x 10.5 in.
  PageDevice d = Letter();
  d.offsetX = d.offsetY = 75;
  d.horzSizeMm = 8.0 * 25.4;
  d.vertSizeMm = 10.5 * 25.4;
  Settings s = PageSettings();
  s.chartTitleBox = s.chartLegendBox = 0;
  PageMetrics m = MakePageMetrics(d, s);
  EXPECT_NEAR(m.marginLeft, 0.375, 1e-9);
  EXPECT_NEAR(m.marginRight, 0.375, 1e-9);
  EXPECT_NEAR(m.marginBottom, 0.375, 1e-9);
  // 0.375 x 300 = 112.5 -> 112; (8 - 0.375) x 300 = 2287.5 -> 2288.
  EXPECT_EQ(LayoutPage(m, s).chart, (PixelRect{112, 112, 2288, 3038}));
  // A border inside the unprintable strip is raised to 0.05 in from the
  // printable edge: nearest(15) = 15.
  s.chartBorders = {0.1, 0.1, 0.1, 0.1};
  m = MakePageMetrics(d, s);
  EXPECT_EQ(LayoutPage(m, s).chart, (PixelRect{15, 15, 2385, 3135}));
}

int EllipseHalfWidth(const RecordedCall& c) { return (c.c - c.a) / 2; }
int EllipseHalfHeight(const RecordedCall& c) { return (c.d - c.b) / 2; }

TEST(PageSymbols, StarDiscSizesByMagnitudeResolutionAndScale) {
  // Half-size = nearest(s x (class mm + 0.3) / 25.4 x dpi / 2).
  struct Case {
    int dpiX, dpiY;
    double s;
    int faintest, magCode;
    int rx, ry;
  };
  const Case cases[] = {
      {300, 300, 1.0, 9, 40, 28, 28},   // magnitude 0: 4.8 mm -> 28.35
      {600, 600, 1.0, 9, 40, 57, 57},   // 56.69
      {300, 300, 2.0, 9, 40, 57, 57},
      {300, 150, 1.0, 9, 40, 28, 14},   // 14.17 vertically
      {300, 300, 1.0, 9, 220, 6, 6},    // magnitude 9: 0.75 mm -> 1.05 mm, 6.2
      {300, 300, 1.0, 6, 170, 6, 6},    // limit 6.5: magnitude 6.5 takes the smallest class
      {300, 300, 1.0, 9, 170, 11, 11},  // limit 9: magnitude 6.5 is 1.5 mm: 1.8 mm -> 10.63
      {300, 300, 1.0, 9, 99, 19, 19},   // magnitude 2.95: 3.0 mm -> 19.49
      {100, 100, 0.5, 9, 220, 1, 1},    // 0.52 rounds to 1
  };
  for (const Case& c : cases) {
    PageDevice d = Letter(c.dpiX, c.dpiY);
    Settings s = PageSettings();
    const PageMetrics m = MakePageMetrics(d, s);
    RecordingCanvas canvas;
    PrintStarSymbol(canvas, m, MakePagePens(m), c.s, c.faintest, 1000, 1000, c.magCode);
    ASSERT_EQ(canvas.calls.size(), 1u);
    const RecordedCall& e = canvas.calls[0];
    EXPECT_EQ(EllipseHalfWidth(e), c.rx) << "magCode " << c.magCode << " at " << c.dpiX;
    EXPECT_EQ(EllipseHalfHeight(e), c.ry) << "magCode " << c.magCode << " at " << c.dpiY;
    EXPECT_EQ(e.a + e.c, 2000) << "centred";
    EXPECT_TRUE(SameColour(e.pen.colour, kWhite)) << "white rim";
    EXPECT_FALSE(e.brush.hollow);
    EXPECT_TRUE(SameColour(e.brush.colour, kBlack)) << "black disc";
  }
}

TEST(PageSymbols, CrossPointAndDeepSkySizesAt300Dpi) {
  const Settings s = PageSettings();
  const PageMetrics m = MakePageMetrics(Letter(), s);
  const PagePens pens = MakePagePens(m);
  RecordingCanvas canvas;
  // Cross arms nearest(0.075 x 300 / 2) = 11.
  PrintCrossMark(canvas, m, pens, 1.0, 500, 400);
  ASSERT_EQ(canvas.calls.size(), 4u);
  EXPECT_EQ(canvas.calls[0].b, 389);
  EXPECT_EQ(canvas.calls[1].b, 411);
  EXPECT_EQ(canvas.calls[2].a, 489);
  EXPECT_EQ(canvas.calls[3].a, 511);
  EXPECT_EQ(canvas.calls[3].pen.width, 2);
  // Point symbol: 0.1 in -> 15; Ellipse(x - 15, y - 15, x + 14, y + 14), hollow.
  canvas.calls.clear();
  PrintPointSymbol(canvas, m, pens, 1.0, 500, 400);
  ASSERT_EQ(canvas.calls.size(), 1u);
  EXPECT_EQ(canvas.calls[0].a, 485);
  EXPECT_EQ(canvas.calls[0].c, 514);
  EXPECT_TRUE(canvas.calls[0].brush.hollow);
  // Galaxy: 0.125 in across (nearest(18.75) = 19), 0.075 in high (11).
  canvas.calls.clear();
  PrintDeepSkySymbol(canvas, m, pens, 1.0, 500, 400, 1);
  ASSERT_EQ(canvas.calls.size(), 1u);
  EXPECT_EQ(canvas.calls[0].a, 481);
  EXPECT_EQ(canvas.calls[0].b, 389);
  EXPECT_EQ(canvas.calls[0].c, 518);
  EXPECT_EQ(canvas.calls[0].d, 410);
  // Open cluster: r = 19; a = nearest(19 x 0.75) = 14, c = nearest(5.7) = 6;
  // eight dots of half-size nearest(0.45 / 25.4 x 150) = nearest(2.66) = 3.
  canvas.calls.clear();
  PrintDeepSkySymbol(canvas, m, pens, 1.0, 500, 400, 3);
  ASSERT_EQ(canvas.calls.size(), 8u);
  EXPECT_EQ(canvas.calls[0].a, 500 - 14 - 3);
  EXPECT_EQ(canvas.calls[0].b, 400 + 6 - 3);
  EXPECT_EQ(canvas.calls[4].a, 500 - 6 - 3);
  EXPECT_EQ(canvas.calls[4].b, 400 + 14 - 3);
  // The scale enters the open-cluster offsets twice: at s = 2, r = 38 and
  // a = nearest(2 x 38 x 0.75) = 57.
  canvas.calls.clear();
  PrintDeepSkySymbol(canvas, m, pens, 2.0, 500, 400, 3);
  ASSERT_EQ(canvas.calls.size(), 8u);
  EXPECT_EQ(canvas.calls[0].a, 500 - 57 - 5);  // dot half-size nearest(5.31) = 5
  // Unknown categories draw nothing.
  canvas.calls.clear();
  PrintDeepSkySymbol(canvas, m, pens, 1.0, 500, 400, 0);
  PrintDeepSkySymbol(canvas, m, pens, 1.0, 500, 400, 7);
  EXPECT_TRUE(canvas.calls.empty());
}

TEST(PageSymbols, ThinPensBelow300Dpi) {
  struct Case {
    int dpiX, dpiY, width;
  };
  for (const Case& c : {Case{300, 300, 2}, Case{600, 600, 2}, Case{299, 300, 1}, Case{300, 150, 1},
                        Case{72, 72, 1}}) {
    const PagePens pens = MakePagePens(MakePageMetrics(Letter(c.dpiX, c.dpiY), PageSettings()));
    EXPECT_EQ(pens.symbol.width, c.width) << c.dpiX << "x" << c.dpiY;
    EXPECT_EQ(pens.starRim.width, c.width) << c.dpiX << "x" << c.dpiY;
    EXPECT_EQ(pens.line.width, 2);
    EXPECT_EQ(pens.thin.width, 1);
  }
}

TEST(PageLimits, AutomaticLimitIsNotCappedForAMissingSaoCatalogue) {
  Settings s = PageSettings();
  s.autoStellarLimit = 1;
  s.starMagLimit = 10.0;
  s.fieldSize = 22;
  PageLimits l = ComputePageLimits(s);
  EXPECT_DOUBLE_EQ(l.magnitudes.effectiveStarLimit, 7.5);
  EXPECT_EQ(l.faintestMagnitude, 7);  // int(7.5 + 0.45)
  s.autoStellarLimit = 0;
  s.starMagLimit = 6.5;
  EXPECT_EQ(ComputePageLimits(s).faintestMagnitude, 6);
  s.starMagLimit = 12;
  EXPECT_EQ(ComputePageLimits(s).faintestMagnitude, 9);
  s.starMagLimit = -30;
  EXPECT_EQ(ComputePageLimits(s).faintestMagnitude, 0);
  s.fieldSize = 61;
  EXPECT_FALSE(ComputePageLimits(s).labelsEnabled);
  s.labelsWhenZoomedOut = 1;
  EXPECT_TRUE(ComputePageLimits(s).labelsEnabled);
}

TEST(PageView, OrthographicWhateverTheFieldAndRoundOnNonSquareUnits) {
  Settings s = PageSettings();
  s.centreRa = static_cast<std::uint16_t>(6 * 2730);
  s.centreDec = 0;
  s.fieldSize = 30;
  PageDevice d = Letter(600, 300);
  const PageMetrics m = MakePageMetrics(d, s);
  const PixelRect chart{100, 100, 4100, 2100};
  const ChartView v = MakePageView(chart, m, s);
  EXPECT_EQ(v.mode, ProjectionMode::kOrthographic);
  // sphereRadius = nearest(1000 / sin 15 deg) = nearest(3863.70) = 3864; the
  // horizontal radius doubles with the doubled horizontal resolution.
  EXPECT_EQ(v.sphereRadius, 3864);
  EXPECT_EQ(v.sphereRadiusX, 7728);
  // A point 10 degrees east and one 10 degrees north of the centre lie the
  // same distance away on paper: twice as many units across as down.
  int xc = 0, yc = 0, xe = 0, ye = 0, xn = 0, yn = 0;
  ASSERT_TRUE(ProjectPoint(v, 6 * 2730, 0, xc, yc));
  ASSERT_TRUE(ProjectPoint(v, 6 * 2730 - 1820, 0, xe, ye));  // 40 minutes of RA = 10 deg
  ASSERT_TRUE(ProjectPoint(v, 6 * 2730, 3640, xn, yn));
  EXPECT_NEAR(std::abs(xe - xc) / 2.0, std::abs(yn - yc), 2.0);
  // A 30-degree page reaches into its corners: a star 15 degrees east and
  // 14.5 degrees north of the centre is visible at x = 2100 - 7728 sin 15
  // cos 14.5 = 164, y = 1100 - 3864 sin 14.5 = 133.
  int x = 0, y = 0;
  ASSERT_TRUE(ProjectPoint(v, 7 * 2730, static_cast<std::int32_t>(14.5 * 364), x, y));
  EXPECT_NEAR(x, 164, 2);
  EXPECT_NEAR(y, 133, 2);
}

TEST(PageTitle, TextsOfTheTitleBox) {
  Settings s = PageSettings();
  s.chartStandardTitle = 1;
  s.locationByCity = 1;
  s.cityName.Set("Turin");
  s.centreRa = static_cast<std::uint16_t>(5.5 * 2730);
  s.centreDec = static_cast<std::int16_t>(22 * 364);
  s.timeYear = 1994;
  s.timeMonth = 1;
  s.timeDay = 2;
  s.timeHour = 21;
  s.timeMinute = 15;
  s.clock24h = 0;
  s.fieldSize = 30;
  s.centreAz = 90.5;
  s.centreAlt = -5.25;
  const DateTime ut{1994, 1, 2, 20, 15};
  PageTitleTexts t = MakePageTitleTexts(s, ut);
  EXPECT_EQ(t.title, "\"Caelvista\" from Turin");
  EXPECT_EQ(t.universal, "UTC: 1994/01/02 at 20:15");
  EXPECT_EQ(t.centre, "RA=05h30.0m Dec=+22\xB0" "00'");
  EXPECT_EQ(t.local, "LMT: 1994/01/02 at 09:15pm");
  EXPECT_EQ(t.field, "Field=30.0\xB0 Azim=090\xB0" "30' Alt=-05\xB0" "15'");
  s.locationByCity = 0;
  s.longitude = 63.6;
  s.latitude = 44.6;
  s.clock24h = 1;
  t = MakePageTitleTexts(s, ut);
  EXPECT_EQ(t.title, "\"Caelvista\" from Longitude: 063\xB0" "36' W Latitude: +44\xB0" "36'");
  EXPECT_EQ(t.local, "LMT: 1994/01/02 at 21:15");
  s.chartStandardTitle = 0;
  s.chartTitle.Set("M45 finder");
  EXPECT_EQ(MakePageTitleTexts(s, ut).title, "M45 finder");
}

TEST(PageLegend, StarRowTexts) {
  const std::pair<int, const char*> rows[] = {
      {0, " -2 to 0.4"}, {1, "0.5 to 1.4"}, {3, "2.5 to 3.4"}, {8, "7.5 to 8.4"}, {9, "8.5 to   10"}};
  for (const auto& [i, text] : rows) EXPECT_EQ(LegendStarRowText(i), text) << i;
}

}  // namespace
}  // namespace cv
