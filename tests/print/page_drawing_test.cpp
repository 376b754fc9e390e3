// A whole printed page of the fixture sky on a recording canvas: the order of
// its layers, the legend, the Moon, cancellation and damaged settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "canvas/recording_canvas.h"
#include "chart/chart_fixture.h"
#include "chart/print_page.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

PageDevice Letter(int dpi = 300) {
  PageDevice d;
  d.logPixelsX = d.logPixelsY = dpi;
  d.horzSizeMm = 8.5 * 25.4;
  d.vertSizeMm = 11 * 25.4;
  d.physicalWidth = static_cast<int>(8.5 * dpi);
  d.physicalHeight = 11 * dpi;
  d.lineHeight = dpi / 6;
  d.charWidth = dpi / 12;
  return d;
}

class PrintedPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::filesystem::temp_directory_path() /
           ("caelvista_print_page_" + std::to_string(::getpid()));
    fixture::WriteFixtureSky(dir_);
    sky_ = new fixture::LoadedSky;
    ASSERT_TRUE(sky_->Load(dir_.string()));
  }
  static void TearDownTestSuite() {
    delete sky_;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Orion on a 30-degree page, with the layers the order test looks at.
  static Settings OrionPage() {
    Settings s = DefaultSettings();
    s.centreRa = static_cast<std::uint16_t>(5.6 * 2730);
    s.centreDec = 0;
    s.fieldSize = 30;
    s.chartTitleBox = s.chartLegendBox = 0;
    s.chartBorders = {0.625, 0.625, 0.625, 0.625};
    s.chartSymbolScale = 1;
    s.showStars = s.showDeepSky = s.showGrid = s.showLines = 1;
    s.lineConstellations = s.lineBoundaries = 1;
    s.lineEcliptic = s.lineHorizon = s.pointZenith = s.pointPoles = 0;
    s.showLabels = 0;
    s.showSolarSystem = 1;
    s.showSun = 0;
    s.showMoon = 1;
    s.planetShown.fill(0);
    s.trailsOn = 0;
    s.fovCircle1On = 1;
    s.fovCircle1 = 5;
    s.fovCircle2On = s.fovRectOn = 0;
    s.deepSkyClassShown.fill(1);
    s.deepSkyMagLimit = 12;
    s.autoStellarLimit = 0;
    s.starMagLimit = 6.5;
    return s;
  }

  PageResult Draw(const Settings& s, const PageDevice& device = Letter(),
                  const std::function<bool()>& cancelled = {}) {
    const ChartCatalogues cats = sky_->Catalogues();
    return PrintChartPage(canvas_, device, s, PageSources{*state_, cats, false}, cancelled);
  }

  static std::filesystem::path dir_;
  static fixture::LoadedSky* sky_;
  RecordingCanvas canvas_;
  std::unique_ptr<ChartState> state_ = std::make_unique<ChartState>();
};

std::filesystem::path PrintedPage::dir_;
fixture::LoadedSky* PrintedPage::sky_ = nullptr;

// A computed Moon half a degree across at first quarter.
BodyPlace Moon(double raHours, double decDegrees) {
  BodyPlace p;
  p.ra = raHours;
  p.dec = decDegrees;
  p.distance = 384000;
  p.diameter = 0.5;
  p.phase = 90;
  p.valid = true;
  p.stale = false;
  return p;
}

bool IsStarDisc(const RecordedCall& c) {
  return c.op == CanvasOp::kEllipse && SameColour(c.pen.colour, kWhite) && !c.brush.hollow;
}
bool IsLine(const RecordedCall& c, int width) {
  return c.op == CanvasOp::kLineTo && c.pen.width == width;
}

TEST_F(PrintedPage, LayersComeInThePageOrder) {
  const Settings s = OrionPage();
  // The Moon 4 degrees north of the centre, small enough for the point symbol.
  state_->bodies.moon = Moon(5.6, 4.0);
  // Where the page stands each time it asks whether to go on.
  std::vector<std::size_t> marks;
  const PageResult r = Draw(s, Letter(), [&] {
    marks.push_back(canvas_.calls.size());
    return false;
  });
  ASSERT_EQ(r.outcome, PageOutcome::kDrawn);
  marks.push_back(canvas_.calls.size());
  ASSERT_GE(marks.size(), 2u);
  auto segment = [&](std::size_t k) {
    return std::vector<RecordedCall>(canvas_.calls.begin() + marks[k], canvas_.calls.begin() + marks[k + 1]);
  };
  // The chart frame comes first, one unit outside the chart, in the line pen.
  const PixelRect& chart = r.layout.chart;
  ASSERT_GE(marks[0], 5u);
  EXPECT_EQ(canvas_.calls[0].a, chart.left - 1);
  EXPECT_EQ(canvas_.calls[0].b, chart.top - 1);
  EXPECT_EQ(canvas_.calls[2].a, chart.right + 1);
  EXPECT_EQ(canvas_.calls[2].b, chart.bottom + 1);
  EXPECT_EQ(canvas_.calls[1].pen.width, 2);
  // Stars first (Orion's bright stars), then the deep sky (M42 among them).
  std::vector<RecordedCall> stars = segment(0);
  ASSERT_FALSE(stars.empty());
  EXPECT_TRUE(std::all_of(stars.begin(), stars.end(), IsStarDisc));
  EXPECT_FALSE(segment(2).empty()) << "deep-sky objects";
  // Then the grid and the figures in the line pen, crossing over the stars.
  std::vector<RecordedCall> grid = segment(3), figures = segment(4);
  EXPECT_TRUE(std::any_of(grid.begin(), grid.end(), [](auto& c) { return IsLine(c, 2); }));
  ASSERT_FALSE(figures.empty());
  EXPECT_TRUE(std::all_of(figures.begin(), figures.end(), [](auto& c) {
    return c.op == CanvasOp::kMoveTo || IsLine(c, 2);
  }));
  // The Moon after the lines: the hollow point symbol.
  std::vector<RecordedCall> moon = segment(6);
  ASSERT_EQ(moon.size(), 1u);
  EXPECT_TRUE(moon[0].brush.hollow);
  // Boundaries in the thin pen.
  std::vector<RecordedCall> bounds = segment(9);
  EXPECT_TRUE(std::any_of(bounds.begin(), bounds.end(), [](auto& c) { return IsLine(c, 1); }));
  // Last of all the telescope circle: 5 degrees on a 30-degree page.
  const RecordedCall& last = canvas_.calls.back();
  EXPECT_EQ(last.op, CanvasOp::kEllipse);
  EXPECT_TRUE(last.brush.hollow);
  EXPECT_EQ(last.pen.width, 2);
}

TEST_F(PrintedPage, LegendListsTheRowsOfTheLimitAndTitleBoxTheTexts) {
  Settings s = OrionPage();
  s.chartTitleBox = s.chartLegendBox = 1;
  s.autoStellarLimit = 1;
  s.starMagLimit = 10.0;
  s.fieldSize = 22;
  s.deepSkyMagLimit = 11.0;
  // Landscape and portrait.
  for (bool landscape : {false, true}) {
    canvas_.calls.clear();
    PageDevice d = Letter();
    if (landscape) {
      std::swap(d.horzSizeMm, d.vertSizeMm);
      std::swap(d.physicalWidth, d.physicalHeight);
    }
    const PageResult r = Draw(s, d);
    ASSERT_EQ(r.outcome, PageOutcome::kDrawn);
    std::vector<std::string> texts;
    for (const RecordedCall& c : canvas_.calls)
      if (c.op == CanvasOp::kTextOut) texts.push_back(c.text);
    auto has = [&](const std::string& t) {
      return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    // The page's limit is 7.5 (no cap for the SAO catalogue), rows 0 to 7.
    EXPECT_TRUE(has("Limit: 7.5")) << landscape;
    EXPECT_TRUE(has("Limit: 11.0")) << landscape;
    EXPECT_TRUE(has("6.5 to 7.4")) << landscape;
    EXPECT_FALSE(has("7.5 to 8.4")) << landscape;
    for (const char* t : {"STARS", "DEEP SKY", "NOTES", "Galaxy", "Globular Cl", "Open Cl",
                          "Bright Neb", "Planetary", "Other"})
      EXPECT_TRUE(has(t)) << t;
    EXPECT_EQ(has("LEGEND"), landscape) << "only the landscape legend has a heading";
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("Field=22.0\xB0 Azim=", 0) == 0; }));
  }
}

TEST_F(PrintedPage, MoonWithTerminatorOnlyFromFifthOfAnInch) {
  Settings s = OrionPage();
  s.fovCircle1On = 0;
  s.showStars = s.showDeepSky = s.showGrid = s.showLines = 0;
  // A 2-degree page: sphereRadius = nearest(1462 / sin 1 deg) = 83770; a
  // Moon of 0.5 degree is nearest(2 x 83770 x sin 0.25 deg) = 731 units high.
  s.fieldSize = 2;
  state_->bodies.moon = Moon(5.6, 0.0);
  auto chartCalls = [&] {  // what follows the chart frame's five calls
    Draw(s);
    return std::vector<RecordedCall>(canvas_.calls.begin() + 5, canvas_.calls.end());
  };
  std::vector<RecordedCall> calls = chartCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, CanvasOp::kEllipse);
  EXPECT_TRUE(SameColour(calls[0].brush.colour, kWhite)) << "a white disc";
  EXPECT_EQ(calls[1].op, CanvasOp::kArc) << "the terminator";
  // A 40-degree page: nearest(2 x 1462 / sin 20 deg x sin 0.25 deg) = 37
  // units high; at s = 0.5 the point symbol's diameter is nearest(0.5 x 0.1 x
  // 300) = 15, so h = 18 >= 15 gives a disc, but 37 < nearest(0.2 x 300) = 60
  // units: a plain white disc without terminator.
  s.chartSymbolScale = 0.5;
  s.fieldSize = 40;
  canvas_.calls.clear();
  calls = chartCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, CanvasOp::kEllipse);
  EXPECT_TRUE(SameColour(calls[0].brush.colour, kWhite)) << "a white disc";
  EXPECT_FALSE(calls[0].brush.hollow);
}

TEST_F(PrintedPage, CancelStopsBetweenLayers) {
  const Settings s = OrionPage();
  int asked = 0;
  std::size_t before = 0;
  const PageResult r = Draw(s, Letter(), [&] {
    if (++asked == 3) {
      before = canvas_.calls.size();
      return true;
    }
    return false;
  });
  EXPECT_EQ(r.outcome, PageOutcome::kCancelled);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(canvas_.calls.size(), before) << "nothing drawn after the cancel";
}

TEST_F(PrintedPage, DamagedSettingsAndDevicesGiveAPageOrAMessage) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    void (*change)(Settings&, PageDevice&, double, double);
    int outcome;  // a PageOutcome, or -1: either a page or a message
  };
  const Case cases[] = {
      {"borders NaN", [](Settings& s, PageDevice&, double n, double) { s.chartBorders.fill(n); },
       0},
      {"borders larger than the page",
       [](Settings& s, PageDevice&, double, double) { s.chartBorders.fill(20); }, 1},
      {"borders infinite", [](Settings& s, PageDevice&, double, double i) { s.chartBorders.fill(i); },
       0},
      {"negative borders", [](Settings& s, PageDevice&, double, double) { s.chartBorders.fill(-3); },
       0},
      {"scale zero", [](Settings& s, PageDevice&, double, double) { s.chartSymbolScale = 0; },
       0},
      {"scale negative", [](Settings& s, PageDevice&, double, double) { s.chartSymbolScale = -4; },
       0},
      {"scale NaN", [](Settings& s, PageDevice&, double n, double) { s.chartSymbolScale = n; },
       0},
      {"field NaN, limits NaN",
       [](Settings& s, PageDevice&, double n, double) {
         s.fieldSize = s.starMagLimit = s.deepSkyMagLimit = n;
       },
       0},
      {"zero resolution",
       [](Settings&, PageDevice& d, double, double) { d.logPixelsX = d.logPixelsY = 0; },
       1},
      {"huge resolution",
       [](Settings&, PageDevice& d, double, double) { d.logPixelsX = d.logPixelsY = 1 << 30; },
       -1},
      {"4800 dpi does not fit the chart's geometry",
       [](Settings&, PageDevice& d, double, double) { d = Letter(4800); }, 1},
      {"no paper size",
       [](Settings&, PageDevice& d, double n, double) { d.horzSizeMm = n, d.vertSizeMm = -5; },
       1},
      {"no font", [](Settings&, PageDevice& d, double, double) { d.lineHeight = d.charWidth = 0; },
       0},
  };
  for (const Case& c : cases) {
    Settings s = OrionPage();
    s.chartTitleBox = s.chartLegendBox = 1;
    s.showLabels = s.labelGrid = 1;
    PageDevice d = Letter();
    c.change(s, d, nan, inf);
    canvas_.calls.clear();
    const PageResult r = Draw(s, d);
    if (c.outcome >= 0) {
      EXPECT_EQ(static_cast<int>(r.outcome), c.outcome) << c.name;
    }
    if (r.outcome != PageOutcome::kDrawn) {
      EXPECT_FALSE(r.message.empty()) << c.name;
    }
    const double scale = r.layout.symbolScale;
    EXPECT_TRUE(scale >= 0.5 && scale <= 2) << c.name;
  }
  // NaN borders count as the default 0.625 inch: the usual chart.
  Settings s = OrionPage();
  const PixelRect usual = Draw(s).layout.chart;
  s.chartBorders.fill(nan);
  EXPECT_EQ(Draw(s).layout.chart, usual);
  s.chartSymbolScale = 0;
  EXPECT_EQ(Draw(s).layout.symbolScale, 0.5);
  s.chartSymbolScale = nan;
  EXPECT_EQ(Draw(s).layout.symbolScale, 1.0);
}

// Settings records of random bytes (with a plausible time and some trails)
// and devices of random metrics: every page is drawn or refused with a
// message, and nothing drawn strays far outside the device.
TEST_F(PrintedPage, RandomSettingsRecordsPrintSafely) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> dpi(-50, 2000);
  int drawn = 0;
  for (int round = 0; round < 60; ++round) {
    SettingsImage image{};
    for (auto& b : image) b = static_cast<std::uint8_t>(byte(rng));
    Settings s = DecodeSettings(image);
    if (round % 2 == 1) s.chartBorders.fill(0.5);  // room for the chart whatever the boxes
    state_ = std::make_unique<ChartState>();
    state_->recomputeNeeded = round % 2 == 0;
    state_->bodies.moon = Moon(byte(rng) / 10.0, byte(rng) - 128.0);
    state_->bodies.moon.diameter = byte(rng) / 8.0;
    state_->bodies.moon.phase = byte(rng) * 3.0;
    for (int slot = 0; slot < kTrailSlots; slot += 7) {
      state_->trails.count[slot] = byte(rng);
      for (int n = 0; n < kTrailEntries; ++n) {
        state_->trails.ra[slot][n] = static_cast<std::uint16_t>(byte(rng) * 256);
        state_->trails.dec[slot][n] = static_cast<std::int16_t>(byte(rng) * 128 - 16384);
        state_->trails.azimuth[slot][n] = byte(rng) * 1.5;
        state_->trails.altitude[slot][n] = byte(rng) - 128.0;
      }
    }
    PageDevice d = Letter(round % 3 == 0 ? dpi(rng) : 300);
    if (round % 4 == 1) d.logPixelsY = dpi(rng);
    if (round % 5 == 2) d.offsetX = d.offsetY = byte(rng) * 10;
    canvas_.calls.clear();
    const PageResult r = Draw(s, d);
    if (r.outcome != PageOutcome::kDrawn) {
      EXPECT_FALSE(r.message.empty()) << round;
      continue;
    }
    ++drawn;
    for (const RecordedCall& c : canvas_.calls) {
      if (c.op == CanvasOp::kTextOut) continue;
      EXPECT_LT(std::abs(c.a), 1 << 24) << round;
      EXPECT_LT(std::abs(c.b), 1 << 24) << round;
    }
  }
  EXPECT_GT(drawn, 20) << "most records give a page";
}

}  // namespace
}  // namespace cv
