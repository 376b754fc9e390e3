// The modern look: its projection against the stereographic formulas, the
// label rule on crowded charts, star colours against published B-V values,
// the deep-sky size texts and Milky Way outline, the look kept beside the
// settings file, and whole drawings of the fixture sky.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "canvas/recording_canvas.h"
#include "canvas/smooth_raster.h"
#include "catalog/deep_sky_shapes.h"
#include "chart/canvas_chart_window.h"
#include "chart/chart_fixture.h"
#include "chart/label_placement.h"
#include "chart/modern_chart.h"
#include "chart/modern_sky_data.h"
#include "chart/render_chart.h"
#include "chart/sky_projection.h"
#include "chart/trails.h"
#include "settings/chart_look.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

constexpr double kDeg = M_PI / 180.0;

// ---- Projection -------------------------------------------------------------

// Distances from the centre follow r = 2R tan(c / 2) (Snyder, eq. 21-4 with
// k0 = 1), east to the left, north up; the vertical field fills the height.
TEST(SkyProjection, StereographicDistancesAndDirections) {
  const SkyView v = MakeSkyView({0, 0, 800, 600}, 0, 0, 60, false, false);
  // Height 600 for 60 degrees: 300 px = 2R tan(15 deg).
  const double r = 300.0 / (2 * std::tan(15 * kDeg));
  EXPECT_NEAR(v.radius, r, 1e-9);
  struct Case {
    double ra, dec, x, y;
  } cases[] = {
      {0, 10, 400, 300 - 2 * r * std::tan(5 * kDeg)},
      {0, -30, 400, 300 + 2 * r * std::tan(15 * kDeg)},
      {15, 0, 400 - 2 * r * std::tan(7.5 * kDeg), 300},   // 1 h east: left
      {-20, 0, 400 + 2 * r * std::tan(10 * kDeg), 300},  // west: right
  };
  for (const Case& c : cases) {
    double x = 0, y = 0;
    ASSERT_TRUE(ProjectSky(v, c.ra * kDeg, c.dec * kDeg, x, y));
    EXPECT_NEAR(x, c.x, 1e-6) << c.ra << " " << c.dec;
    EXPECT_NEAR(y, c.y, 1e-6) << c.ra << " " << c.dec;
  }
}

// A small round object stays round at any declination (the classic chart
// drew the Moon at +25.6 degrees 302 x 270 pixels), and a click comes back
// to the sky position drawn there, with flips and a turn.
TEST(SkyProjection, ShapesKeepProportionsAndClicksComeBack) {
  for (const double dec : {0.0, 25.6, 60.0, 85.0}) {
    const SkyView v = MakeSkyView({0, 0, 1000, 1000}, 3.0, dec * kDeg, 2, false, false);
    const SkyVector c = SkyVectorOf(3.0, dec * kDeg);
    // Points 0.25 degree from the centre to the north and to the east.
    const SkyVector north{-std::sin(dec * kDeg) * std::cos(3.0), -std::sin(dec * kDeg) * std::sin(3.0), std::cos(dec * kDeg)};
    const SkyVector east{-std::sin(3.0), std::cos(3.0), 0};
    const double t = std::tan(0.25 * kDeg);
    double xn = 0, yn = 0, xe = 0, ye = 0;
    ASSERT_TRUE(ProjectSky(v, SkyVector{c[0] + t * north[0], c[1] + t * north[1], c[2] + t * north[2]}, xn, yn));
    ASSERT_TRUE(ProjectSky(v, SkyVector{c[0] + t * east[0], c[1] + t * east[1], c[2] + t * east[2]}, xe, ye));
    EXPECT_NEAR(std::hypot(xn - 500, yn - 500), std::hypot(xe - 500, ye - 500), 1e-6) << dec;
  }
  for (const bool flipH : {false, true}) {
    const SkyView v = MakeSkyView({10, 20, 900, 700}, 1.2, 0.7, 90, flipH, !flipH, 0.8);
    for (const auto& [ra, dec] : {std::pair{1.0, 0.5}, {1.9, 1.2}, {0.2, -0.1}}) {
      double x = 0, y = 0, ra2 = 0, dec2 = 0;
      ASSERT_TRUE(ProjectSky(v, ra, dec, x, y));
      UnprojectSky(v, x, y, ra2, dec2);
      EXPECT_NEAR(ra2, ra, 1e-9);
      EXPECT_NEAR(dec2, dec, 1e-9);
    }
  }
}

TEST(SkyProjection, TurnPutsTheZenithStraightUp) {
  const SkyView plain = MakeSkyView({0, 0, 800, 600}, 1.0, 0.3, 90, false, false);
  const SkyVector zenith = SkyVectorOf(1.6, 0.9);
  const SkyView v = MakeSkyView({0, 0, 800, 600}, 1.0, 0.3, 90, false, false, TurnToward(plain, zenith));
  double x = 0, y = 0;
  ASSERT_TRUE(ProjectSky(v, zenith, x, y));
  EXPECT_NEAR(x, 400, 1e-6);
  EXPECT_LT(y, 300);
}

// ---- Labels -----------------------------------------------------------------

bool CoversDisc(const RectF& b, double x, double y, double r) {
  const double nx = std::clamp(x, b.x, b.Right()), ny = std::clamp(y, b.y, b.Bottom());
  return std::hypot(nx - x, ny - y) < r;
}

// Checks the label rule: no two boxes overlap, none leaves the bounds, none
// covers the symbol of a brighter object.
void ExpectLabelRule(const std::vector<PlacedLabel>& placed, const std::vector<LabelRequest>& requests,
                     const std::vector<LabelObstacle>& symbols, const RectF& bounds) {
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const RectF& a = placed[i].box;
    EXPECT_TRUE(a.x >= bounds.x && a.y >= bounds.y && a.Right() <= bounds.Right() && a.Bottom() <= bounds.Bottom());
    for (std::size_t j = i + 1; j < placed.size(); ++j)
      EXPECT_FALSE(a.Overlaps(placed[j].box)) << "labels " << placed[i].request << " and " << placed[j].request;
    for (const LabelObstacle& s : symbols) {
      if (s.importance < requests[placed[i].request].importance) {
        EXPECT_FALSE(CoversDisc(a, s.x, s.y, s.radius)) << "label " << placed[i].request << " covers a brighter star";
      }
    }
  }
}

// A Virgo-like crowd: sixty objects within 60 pixels, each a symbol and a
// label of 40 x 12. Many labels must go; the rule holds and the brightest
// object keeps its label.
TEST(LabelPlacement, CrowdedObjectsNeverOverlapAndTheBrightestKeepTheirLabels) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> at(-30, 30), mag(0, 12);
  std::vector<LabelRequest> requests;
  std::vector<LabelObstacle> symbols;
  for (int i = 0; i < 60; ++i) {
    const double x = 200 + at(rng), y = 150 + at(rng), m = mag(rng);
    requests.push_back({x, y, 3, 40, 12, m, static_cast<std::uint32_t>(i)});
    symbols.push_back({x, y, 4, m});
  }
  const RectF bounds{0, 0, 400, 300};
  const auto placed = PlaceLabels(requests, symbols, bounds, nullptr);
  ExpectLabelRule(placed, requests, symbols, bounds);
  ASSERT_FALSE(placed.empty());
  EXPECT_LT(placed.size(), requests.size());
  const auto brightest = std::min_element(requests.begin(), requests.end(),
                                          [](const auto& a, const auto& b) { return a.importance < b.importance; });
  EXPECT_TRUE(std::any_of(placed.begin(), placed.end(), [&](const PlacedLabel& p) {
    return p.request == static_cast<std::size_t>(brightest - requests.begin());
  }));
}

// Two galaxies 8 pixels apart (M84 and M86 at this scale): both keep a label,
// side by side; a fainter third one on top of them gives way.
TEST(LabelPlacement, ClosePairKeepsBothLabelsAndTheFaintestGivesWay) {
  const std::vector<LabelRequest> requests = {
      {100, 100, 4, 30, 12, 9.1, 84},
      {108, 100, 4, 30, 12, 8.9, 86},
  };
  const std::vector<LabelObstacle> symbols = {{100, 100, 5, 9.1}, {108, 100, 5, 8.9}};
  const auto placed = PlaceLabels(requests, symbols, {0, 0, 300, 200}, nullptr);
  ASSERT_EQ(placed.size(), 2u);
  ExpectLabelRule(placed, requests, symbols, {0, 0, 300, 200});

  // In a box too small for three, the faintest is the one left out.
  std::vector<LabelRequest> three = requests;
  three.push_back({104, 100, 4, 30, 12, 12.0, 99});
  const RectF tight{62, 88, 84, 24};
  const auto kept = PlaceLabels(three, symbols, tight, nullptr);
  ExpectLabelRule(kept, three, symbols, tight);
  for (const PlacedLabel& p : kept) EXPECT_NE(three[p.request].key, 99u);
}

// In an animation the objects move a little between frames; with the memory
// of the last frame no label jumps to another side.
TEST(LabelPlacement, LabelsStayWhereTheyWereFromFrameToFrame) {
  std::vector<LabelRequest> requests;
  for (int i = 0; i < 12; ++i)
    requests.push_back({50.0 + 25 * (i % 4), 50.0 + 20 * (i / 4), 2, 30, 12, static_cast<double>(i), static_cast<std::uint32_t>(i)});
  LabelMemory memory;
  const auto first = PlaceLabels(requests, {}, {0, 0, 300, 200}, &memory);
  for (LabelRequest& r : requests) r.x += 1.5;
  const auto second = PlaceLabels(requests, {}, {0, 0, 300, 200}, &memory);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].request, second[i].request);
    EXPECT_EQ(first[i].place, second[i].place) << "label " << first[i].request << " moved";
  }
}

// ---- Star colours, sizes and the data of the modern look --------------------

// Mean B-V of main-sequence classes (Allen's Astrophysical Quantities, 4th
// ed., table 15.7; also the Mamajek table of dwarf colours).
TEST(ModernSkyData, SpectralClassesGiveTheirPublishedColourIndex) {
  struct Case {
    const char* type;
    double bv;
  } cases[] = {{"B5V", -0.17}, {"A0V", 0.00}, {"F5V", 0.44}, {"G2V", 0.65}, {"K2III", 0.91}, {"M2Iab", 1.50}};
  for (const Case& c : cases) EXPECT_NEAR(BvOfSpectralClass(c.type), c.bv, 0.06) << c.type;
  EXPECT_TRUE(std::isnan(BvOfSpectralClass("")));
  EXPECT_TRUE(std::isnan(BvOfSpectralClass("pec")));
}

TEST(ModernSkyData, StarColoursRunFromBlueToOrange) {
  const Colour rigel = StarColourOfBv(-0.03), sun = StarColourOfBv(0.65), betelgeuse = StarColourOfBv(1.85);
  EXPECT_GT(rigel.blue, rigel.red);
  EXPECT_GT(betelgeuse.red, betelgeuse.green);
  EXPECT_GT(betelgeuse.green, betelgeuse.blue);
  EXPECT_GT(sun.red, sun.blue);
  EXPECT_GT(sun.blue, betelgeuse.blue);
  EXPECT_EQ(StarColourOfBv(NAN), kWhite);
}

TEST(ModernSkyData, FainterStarsAreSmallerAndDimmer) {
  double lastRadius = 1e9, lastAlpha = 2;
  for (double m = -1.5; m <= 6.5; m += 0.5) {
    const StarDisc d = StarDiscOf(m, 6.5);
    EXPECT_LE(d.radius, lastRadius);
    EXPECT_LE(d.alpha, lastAlpha);
    EXPECT_GT(d.radius, 0);
    lastRadius = d.radius;
    lastAlpha = d.alpha;
  }
  EXPECT_GT(StarDiscOf(0, 6.5).radius, 3 * StarDiscOf(6.5, 6.5).radius);
}

TEST(ModernSkyData, DeepSkySizeTexts) {
  struct Case {
    const char* text;
    double major, minor;
  } cases[] = {{"8.0x4.0'", 8, 4}, {"16.2'", 16.2, 16.2}, {"30\"", 0.5, 0.5}, {"3x9'", 9, 3},
               {"", 0, 0},         {"x'", 0, 0},          {"-4'", 0, 0},    {"nan'", 0, 0}};
  for (const Case& c : cases) {
    const DeepSkyShape s = ParseDeepSkySize(c.text);
    EXPECT_NEAR(s.major, c.major, 1e-5) << c.text;
    EXPECT_NEAR(s.minor, c.minor, 1e-5) << c.text;
  }
}

// Stretches of outline that meet end to end make one closed outline; junk
// lines are skipped.
TEST(ModernSkyData, MilkyWayStretchesJoinIntoOutlines) {
  const char* text =
      "M  1.0  10.0\nD  2.0  10.0\nD  2.0  20.0\n"
      "S  1.0  20.0\nD  1.0  10.0\n"
      "M  2.0  20.0\nD  1.5  22.0\nD  1.0  20.0\n"
      "X  junk\nD  99  99\n";
  const auto outlines = ParseMilkyWayOutline(text);
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_EQ(outlines[0].size(), 6u);  // around and back to the start
  EXPECT_TRUE(ParseMilkyWayOutline("").empty());
}

// ---- The look beside the settings file ---------------------------------------

TEST(ChartLookFile, KeptBesideTheSettingsAndClassicWhenMissingOrDamaged) {
  const auto dir = std::filesystem::temp_directory_path() / ("caelvista_look_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string cfg = (dir / "CVA.CFG").string();
  EXPECT_EQ(LoadChartLook(cfg), ChartLook::kClassic);
  ASSERT_TRUE(SaveChartLook(cfg, ChartLook::kModern, nullptr));
  EXPECT_TRUE(std::filesystem::exists(dir / "CVA.CFG.look"));
  EXPECT_EQ(LoadChartLook(cfg), ChartLook::kModern);
  for (const char* damaged : {"", "Modern", "modernist", "\x01\x02"}) {
    std::ofstream(dir / "CVA.CFG.look", std::ios::binary) << damaged;
    EXPECT_EQ(LoadChartLook(cfg), ChartLook::kClassic) << damaged;
  }
  std::ofstream(dir / "CVA.CFG.look") << "  modern\r\n";
  EXPECT_EQ(LoadChartLook(cfg), ChartLook::kModern);
  EXPECT_FALSE(SaveChartLook((dir / "no" / "such" / "CVA.CFG").string(), ChartLook::kModern, nullptr));
  std::filesystem::remove_all(dir);
}

// ---- Whole drawings of the fixture sky -----------------------------------------

class ModernFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::filesystem::temp_directory_path() / ("caelvista_modern_" + std::to_string(::getpid()));
    fixture::WriteFixtureSky(dir_);
    sky_ = new fixture::LoadedSky;
    ASSERT_TRUE(sky_->Load(dir_.string()));
  }
  static void TearDownTestSuite() {
    delete sky_;
    sky_ = nullptr;
    std::filesystem::remove_all(dir_);
  }
  std::unique_ptr<ChartState> ModernState() {
    auto state = std::make_unique<ChartState>();
    state->look = ChartLook::kModern;
    state->modern = std::make_shared<ModernSky>();
    PrepareModernSky(*state->modern, dir_.string(), sky_->Catalogues());
    return state;
  }
  static inline std::filesystem::path dir_;
  static inline fixture::LoadedSky* sky_ = nullptr;
};

// Orion at 30 degrees: the stars are entered where the modern projection puts
// them, and a click there (ChartSkyAt) gives their catalogue position back.
TEST_F(ModernFixture, DrawsStarsWhereTheProjectionPutsThemAndClicksFindThem) {
  Settings s = DefaultSettings();
  s.centreRa = static_cast<std::uint16_t>(fixture::RaH(5, 35, 0));
  s.centreDec = 0;
  s.fieldSize = 30;
  s.manualTime = 1;
  auto state = ModernState();
  const BodyEngine engine = sky_->Engine();
  UpdateTimeContext(s, *state, DateTime{}, &engine);
  SmoothImage image(640, 400);
  SmoothRaster canvas(image);
  const PixelRect rect{0, 0, 640, 400};
  RenderChart(canvas, rect, DrawingMode::kRedraw, s, *state, sky_->Catalogues(), &engine);
  ASSERT_GT(state->table.count, 5);
  const auto& stars = sky_->catalogues.brightStars;
  int betelgeuse = 0;
  for (std::size_t i = 0; i < state->table.count; ++i) {
    const DrawnObject& e = state->table.entries[i];
    if ((e.kind & 0xFF00) != kDrawnBrightStar) continue;
    std::int32_t ra = 0, dec = 0;
    ChartSkyAt(*state, rect, s, ComputedSineTable(), e.x, e.y, ra, dec);
    // Within a pixel: 30 degrees over 400 pixels.
    EXPECT_NEAR(dec, stars[e.index].dec, 0.08 * 364) << e.index;
    EXPECT_NEAR(std::remainder(ra - stars[e.index].ra, 65520.0), 0, 0.08 * 2730 / 15 * 1.1) << e.index;
    if (fixture::Stars()[e.index].name == std::string("Betelgeuse")) ++betelgeuse;
    int x = 0, y = 0;
    ASSERT_TRUE(ChartPixelOf(*state, rect, s, ComputedSineTable(), stars[e.index].ra, stars[e.index].dec, x, y));
    EXPECT_LE(std::abs(x - e.x) + std::abs(y - e.y), 1);
  }
  EXPECT_EQ(betelgeuse, 1);
  // The fixture has no detail catalogues nor an outline file there: notes, no failure.
  EXPECT_NE(state->modern->notes.find("star colours left out"), std::string::npos);
  // Pixels were drawn: the sky is not one colour.
  std::uint32_t first = image.At(0, 0);
  bool varied = false;
  for (int y = 0; y < 400 && !varied; y += 3)
    for (int x = 0; x < 640 && !varied; x += 3) varied = image.At(x, y) != first;
  EXPECT_TRUE(varied);
}

// Drawn labels keep the rule on the real crowd of the fixture (the Pleiades
// at a small field) and name objects that were drawn.
TEST_F(ModernFixture, DrawnLabelsNeverOverlap) {
  Settings s = DefaultSettings();
  s.centreRa = static_cast<std::uint16_t>(fixture::RaH(3, 47, 0));
  s.centreDec = static_cast<std::int16_t>(fixture::DecD(1, 24, 7, 0));
  s.fieldSize = 4;
  s.manualTime = 1;
  auto state = ModernState();
  const BodyEngine engine = sky_->Engine();
  UpdateTimeContext(s, *state, DateTime{}, &engine);
  SmoothImage image(300, 200);
  SmoothRaster canvas(image);
  RenderChart(canvas, PixelRect{0, 0, 300, 200}, DrawingMode::kRedraw, s, *state, sky_->Catalogues(), &engine);
  const auto& labels = state->modern->labels;
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j)
      EXPECT_FALSE(labels[i].box.Overlaps(labels[j].box)) << labels[i].text << " / " << labels[j].text;
}

// A drawing hands back the view it settled on, which the window keeps in its
// settings for the next drawing. The modern look settles on the same view as
// the classic one (centre, a view locked on azimuth and altitude moved along,
// the field clamped), and a chart painted again, as after an animation step
// or a repaint, shows the same sky.
TEST_F(ModernFixture, KeepsTheViewItSettledOnForTheNextDrawing) {
  const BodyEngine engine = sky_->Engine();
  struct Case {
    const char* what;
    int lockMode;
    double field;
  };
  for (const Case& k : {Case{"plain", 0, 30.0}, Case{"field below the smallest", 0, 0.5},
                        Case{"locked on azimuth and altitude", 1, 40.0}}) {
    Settings s = DefaultSettings();
    s.centreRa = static_cast<std::uint16_t>(fixture::RaH(5, 35, 0));
    s.centreDec = static_cast<std::int16_t>(fixture::DecD(1, 5, 0, 0));
    s.centreAz = 180;
    s.centreAlt = 45;
    s.lockMode = k.lockMode;
    s.fieldSize = k.field;
    s.manualTime = 1;
    s.timeYear = 2024;
    s.timeMonth = 3;
    s.timeDay = 1;
    s.timeHour = 17;
    s.timeMinute = 0;
    const PixelRect rect{0, 0, 400, 250};
    auto classicState = std::make_unique<ChartState>();
    UpdateTimeContext(s, *classicState, DateTime{}, &engine);
    RecordingCanvas recorder;
    const SettledView classic = RenderChart(recorder, rect, DrawingMode::kClockUpdate, s, *classicState,
                                            sky_->Catalogues(), &engine).settled;
    auto state = ModernState();
    UpdateTimeContext(s, *state, DateTime{}, &engine);
    SmoothImage image(400, 250);
    SmoothRaster canvas(image);
    const SettledView modern =
        RenderChart(canvas, rect, DrawingMode::kClockUpdate, s, *state, sky_->Catalogues(), &engine).settled;
    EXPECT_EQ(modern.centreRa, classic.centreRa) << k.what;
    EXPECT_EQ(modern.centreDec, classic.centreDec) << k.what;
    EXPECT_DOUBLE_EQ(modern.centreAz, classic.centreAz) << k.what;
    EXPECT_DOUBLE_EQ(modern.centreAlt, classic.centreAlt) << k.what;
    EXPECT_DOUBLE_EQ(modern.fieldSize, classic.fieldSize) << k.what;
    EXPECT_GE(modern.fieldSize, 2.0) << k.what;
    if (k.lockMode == 0) {
      EXPECT_EQ(modern.centreRa, s.centreRa) << k.what;
    }
  }

  // The paint sequence of the window: the second paint draws what the first did.
  Settings s = DefaultSettings();
  s.centreRa = static_cast<std::uint16_t>(fixture::RaH(5, 35, 0));
  s.centreDec = 0;
  s.fieldSize = 30;
  s.manualTime = 1;
  auto state = ModernState();
  SmoothImage image(400, 250);
  SmoothRaster canvas(image);
  CanvasChartWindow window(canvas, 400, 250);
  PaintChart(DrawingMode::kRedraw, window, s, *state, sky_->Catalogues(), &engine, false, nullptr);
  const std::vector<std::uint32_t> first(image.Data(), image.Data() + 400 * 250);
  const std::size_t drawn = state->table.count;
  ASSERT_GT(drawn, 5u);
  state->bitmapStale = true;
  PaintChart(DrawingMode::kRedraw, window, s, *state, sky_->Catalogues(), &engine, false, nullptr);
  EXPECT_EQ(s.centreRa, static_cast<std::uint16_t>(fixture::RaH(5, 35, 0)));
  EXPECT_EQ(s.centreDec, 0);
  EXPECT_DOUBLE_EQ(s.fieldSize, 30.0);
  EXPECT_EQ(state->table.count, drawn);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), image.Data()));
}

// With the shape file, a galaxy's outline lies along its position angle:
// M31 (OpenNGC: 177.8' x 69.7', PA 35 degrees) at the centre of a north-up
// chart, east to the left, has its major axis 35 degrees from north toward
// the left, i.e. at 125 degrees from the chart's x axis (y up); east to the
// right (flipped) it is at 90 - 35 = 55 degrees. Other angles of OpenNGC
// (M82 66, M51 163) turn it the same way. Without the file nothing changes.
TEST(ModernDeepSkyShapes, GalaxyOutlinesLieAlongTheirPositionAngle) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("caelvista_shapes_" + std::to_string(::getpid()));
  fixture::WriteFixtureSky(dir);
  fixture::LoadedSky sky;
  ASSERT_TRUE(sky.Load(dir.string()));
  const BodyEngine engine = sky.Engine();
  constexpr std::size_t kM31 = 2;  // the fixture's deep-sky record of M31
  // The major axis's direction (degrees from x toward y up, modulo 180) and
  // its length over the minor's, from the second moments of the pixels the
  // galaxy's fill and outline tinted.
  const auto measure = [&](bool flipped, double& angle, double& elongation) {
    Settings s = DefaultSettings();
    s.centreRa = static_cast<std::uint16_t>(fixture::DeepSkyObjects()[kM31].ra);
    s.centreDec = static_cast<std::int16_t>(fixture::DeepSkyObjects()[kM31].dec);
    s.fieldSize = 5;
    s.showLines = 0;
    s.showStars = 0;
    s.showLabels = 0;
    s.flipHorizontal = flipped ? 1 : 0;
    s.manualTime = 1;
    auto state = std::make_unique<ChartState>();
    state->look = ChartLook::kModern;
    state->modern = std::make_shared<ModernSky>();
    PrepareModernSky(*state->modern, dir.string(), sky.Catalogues());
    UpdateTimeContext(s, *state, DateTime{}, &engine);
    SmoothImage image(400, 400);
    SmoothRaster canvas(image);
    RenderChart(canvas, PixelRect{0, 0, 400, 400}, DrawingMode::kRedraw, s, *state, sky.Catalogues(), &engine);
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    const std::uint32_t sky0 = image.At(0, 0);
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 400; ++x) {
        const std::uint32_t p = image.At(x, y);
        if (((p >> 16) & 0xFF) < ((sky0 >> 16) & 0xFF) + 12) continue;  // no galaxy red
        const double u = x, v = -y;                                        // y up
        n += 1;
        sx += u;
        sy += v;
        sxx += u * u;
        syy += v * v;
        sxy += u * v;
      }
    ASSERT_GT(n, 500);
    const double mxx = sxx / n - (sx / n) * (sx / n), myy = syy / n - (sy / n) * (sy / n);
    const double mxy = sxy / n - (sx / n) * (sy / n);
    angle = std::fmod(0.5 * std::atan2(2 * mxy, mxx - myy) * 180 / M_PI + 360, 180);
    const double root = std::sqrt((mxx - myy) * (mxx - myy) + 4 * mxy * mxy);
    elongation = std::sqrt((mxx + myy + root) / std::max(mxx + myy - root, 1e-9));
  };
  const auto writeShape = [&](double pa) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < kDeepSkyCount; ++i) {
      const auto r = EncodeDeepSkyShape(i == kM31 ? DeepSkyShapeRecord{177.8, 69.7, pa} : DeepSkyShapeRecord{});
      bytes.insert(bytes.end(), r.begin(), r.end());
    }
    fixture::WriteFile(dir / kDeepSkyShapeFile, bytes);
  };
  struct Case {
    double pa;
    bool flipped;
    double expected;
  };
  for (const Case& k : {Case{35, false, 125}, Case{35, true, 55}, Case{66, false, 156}, Case{163, false, 73}}) {
    writeShape(k.pa);
    double angle = 0, elongation = 0;
    measure(k.flipped, angle, elongation);
    EXPECT_NEAR(std::remainder(angle - k.expected, 180.0), 0.0, 2.0) << "PA " << k.pa << " flipped " << k.flipped;
    // 177.8 / 69.7 = 2.55 for the filled ellipse; its outline and the
    // soft edge bring the moments' ratio down a little.
    EXPECT_GT(elongation, 2.0) << "PA " << k.pa;
  }
  // Without the file the shapes are those of the size texts (the fixture
  // has none), without any angle: the drawing of before.
  std::filesystem::remove(dir / kDeepSkyShapeFile);
  ModernSky without;
  PrepareModernSky(without, dir.string(), sky.Catalogues());
  EXPECT_TRUE(without.data.deepSkyShape.empty());
  EXPECT_EQ(without.notes.find("position angles"), std::string::npos);
  // A damaged file (not whole records) is left out with a note, never used.
  fixture::WriteFile(dir / kDeepSkyShapeFile, {1, 2, 3, 4, 5});
  ModernSky damaged;
  PrepareModernSky(damaged, dir.string(), sky.Catalogues());
  EXPECT_NE(damaged.notes.find("position angles left out"), std::string::npos);
  for (const DeepSkyShape& shape : damaged.data.deepSkyShape) EXPECT_TRUE(std::isnan(shape.pa));
  std::filesystem::remove_all(dir);
}

// Mercury, Venus and Mars drawn large enough show their phase: the lit part
// lies on the side toward the Sun (the Sun due west: to the right of a
// north-up chart, to the left when east is on the right) and covers the lit
// fraction of the disc. Outer planets stay full discs.
TEST(ModernBodies, InnerPlanetsShowTheirPhaseTowardTheSun) {
  const auto draw = [](std::size_t planet, double litFraction, bool flipped, double& litShare, double& litOffset) {
    Settings s = DefaultSettings();
    s.centreRa = static_cast<std::uint16_t>(fixture::RaH(10, 0, 0));
    s.centreDec = static_cast<std::int16_t>(fixture::DecD(1, 10, 0, 0));
    s.fieldSize = 2;
    s.lineHorizon = 0;
    s.showStars = 0;
    s.showDeepSky = 0;
    s.showLabels = 0;
    s.flipHorizontal = flipped ? 1 : 0;
    BodyPositionCache bodies;
    bodies.sun = BodyPlace{9.0, 10.0, 1.0, 0.53, 0, -26.7, 0, false, true, false};  // an hour of RA west
    BodyPlace& b = bodies.planets[planet];
    b = BodyPlace{10.0, 10.0, 0.3, 240.0, litFraction, -4.0, 0, false, true, false};  // 240" across
    const MagnitudeLimits limits;
    const ChartCatalogues cats;
    const TrailHistory trails;
    const DateTime ut{2024, 1, 1, 0, 0};
    SmoothImage image(400, 400);
    SmoothRaster canvas(image);
    ModernSky sky;
    DrawnObjectTable table;
    DrawModernChart(canvas, PixelRect{0, 0, 400, 400}, ModernFrame{s, limits, cats, bodies, trails, ut}, sky, table);
    // The disc: 240" at 200 pixels a degree is 13.3 pixels across.
    double lit = 0, disc = 0, sumX = 0;
    for (int y = 185; y < 215; ++y)
      for (int x = 185; x < 215; ++x) {
        const std::uint32_t p = image.At(x, y);
        const int level = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
        if (level > 30) disc += 1;
        if (level > 120) {
          lit += 1;
          sumX += x + 0.5 - 200;
        }
      }
    litShare = lit / std::max(disc, 1.0);
    litOffset = lit > 0 ? sumX / lit : 0;
  };
  double share = 0, offset = 0;
  draw(1, 0.25, false, share, offset);  // Venus, a quarter lit
  EXPECT_GT(offset, 2.0);
  EXPECT_NEAR(share, 0.25, 0.12);
  draw(1, 0.25, true, share, offset);
  EXPECT_LT(offset, -2.0);
  draw(2, 0.75, false, share, offset);  // Mars, gibbous
  EXPECT_GT(offset, 0.5);
  EXPECT_NEAR(share, 0.75, 0.12);
  draw(3, 0.25, false, share, offset);  // Jupiter: always a whole disc
  EXPECT_NEAR(offset, 0.0, 0.5);
  EXPECT_GT(share, 0.8);  // the soft edge is part of the disc, not lit
}

// Any settings record draws in the modern look, on any size, without a crash.
TEST_F(ModernFixture, RandomSettingsRecordsDrawSafely) {
  const BodyEngine engine = sky_->Engine();
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 60; ++round) {
    SettingsImage bytes{};
    for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(rng));
    Settings s = DecodeSettings(bytes);
    if (round % 2 == 0) {
      s.timeYear = static_cast<std::int16_t>(1900 + round);
      s.timeMonth = 3;
      s.timeDay = 1;
    }
    if (round % 5 == 0) s.fieldSize = std::nan("");
    s.manualTime = 1;
    auto state = ModernState();
    state->trails.stepPending = true;
    UpdateTimeContext(s, *state, DateTime{}, &engine);
    const int w = 150 + round * 11, h = 150 + round * 5;
    const int ratio = round % 3 == 0 ? 2 : 1;  // a high-density screen now and then
    SmoothImage image(w * ratio, h * ratio);
    SmoothRaster canvas(image, ratio);
    RenderChart(canvas, PixelRect{0, 0, w, h}, static_cast<DrawingMode>(round % 4), s, *state, sky_->Catalogues(),
                &engine);
    EXPECT_LE(state->table.count, kDrawnObjectCapacity);
  }
}

}  // namespace
}  // namespace cv
