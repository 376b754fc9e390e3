/*
 * Checks how a click on the chart becomes the texts of the identify window. The kind word of each
 * drawn entry picks the object kind, entries near the pixel are collected in drawing order, and
 * the window is placed away from the click. Each candidate is turned into caption, designation,
 * detail, place, magnitude and rise/set lines. The IdentifyTexts fixture points an IdentifySources
 * at fixture catalogues, a Settings and a BodyPositionCache by pointer, so a test can change
 * settings, bodies or src after SetUp and the next Texts call reads the change. Rise, set,
 * twilight and evening-Moon lines are checked from prepared RiseSetResult values without any
 * catalogue.
 */
#include "objinfo/identify.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro_orbits/earth_series_fixture.h"
#include "chart/body_positions.h"
#include "objinfo/object_riseset.h"
#include "objinfo_fixture.h"
#include "settings/settings_file.h"
#include "text/latin1.h"

namespace cv {
namespace {

using objinfo_test::LoadFixture;

// The bits 0x0100, 0x0200, 0x0400 and 0x0800 take precedence in that order when several are set:
// 0x0C00 is Sun or Moon, not SAO, and 0x0A00 is a planet. Bits outside 0x0F00, as in 0x00A0 and
// 0xF000, leave a bright star.
TEST(Identify, KindWordBitsInTheirOrder) {
  struct {
    std::uint16_t word;
    ObjectKind kind;
  } cases[] = {{0x0000, ObjectKind::kBrightStar},   {0x00A0, ObjectKind::kBrightStar},
               {0x0800, ObjectKind::kSaoStar},      {0x0103, ObjectKind::kDeepSky},
               {0x0200, ObjectKind::kPlanetOrOrbit}, {0x0400, ObjectKind::kSunOrMoon},
               {0x0F00, ObjectKind::kDeepSky},      {0x0C00, ObjectKind::kSunOrMoon},
               {0x0A00, ObjectKind::kPlanetOrOrbit}, {0xF000, ObjectKind::kBrightStar}};
  for (const auto& c : cases) EXPECT_EQ(ObjectKindOf(c.word), c.kind) << std::hex << c.word;
}

// The test is per axis: entry 2 at (+3, −3) is kept, while entries 3 and 4 are each 4 off on one
// axis and are dropped. Results are 1-based table positions.
TEST(Identify, CandidatesWithinThreePixelsInDrawingOrderAtMostFifty) {
  DrawnObjectTable t;
  t.Add(100, 100, 0, kDrawnBrightStar);  // 1: at the click
  t.Add(103, 97, 1, kDrawnBrightStar);   // 2: 3 pixels off in x and y
  t.Add(104, 100, 2, kDrawnBrightStar);  // 3: 4 pixels off: out
  t.Add(100, 96, 3, kDrawnBrightStar);   // 4: 4 pixels off: out
  t.Add(99, 101, 4, kDrawnDeepSky | 1);  // 5
  EXPECT_EQ(CollectCandidates(t, 100, 100), (std::vector<int>{1, 2, 5}));
  EXPECT_TRUE(CollectCandidates(t, 300, 300).empty());
  // These sixty entries take positions 6 to 65; the cap keeps the first fifty in drawing order, 6
  // through 55.
  for (int i = 0; i < 60; ++i) t.Add(300, 301, i, kDrawnBrightStar);
  const auto many = CollectCandidates(t, 300, 300);
  ASSERT_EQ(many.size(), 50u);
  EXPECT_EQ(many.front(), 6);
  EXPECT_EQ(many.back(), 55);
  DrawnObjectTable damaged;
  // The count is bounded by the table's room. The unfilled room all matches at 0,0, and the result
  // still stops at fifty.
  damaged.count = 65535;  // beyond the table: only its room is searched
  EXPECT_EQ(CollectCandidates(damaged, 0, 0).size(), 50u);
}

// With a 10-pixel margin, a click in the left half puts the window at 1000 − 300 − 10 = 690, and a
// click in the top half puts it at 800 − 200 − 10 = 590; otherwise the edge is 10. The exact
// centre (500, 400) counts as right and bottom.
TEST(Identify, DialogGoesToTheOppositeCorner) {
  // Screen 1000 x 800, dialog 300 x 200.
  struct {
    int x, y, ex, ey;
  } cases[] = {{100, 100, 690, 590}, {900, 100, 10, 590}, {100, 700, 690, 10}, {900, 700, 10, 10},
               {500, 400, 10, 10}};
  for (const auto& c : cases) {
    const ScreenPoint p = PlaceIdentifyDialog(c.x, c.y, 1000, 800, 300, 200);
    EXPECT_EQ(p.x, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.ey) << c.x << "," << c.y;
  }
}

// Phase angles follow these cases: below 10 is New Moon, up to 80 is crescent, just past 80 is
// First Quarter, and just past 350 is New again. NaN falls to New Moon.
TEST(Identify, MoonPhaseNamesAndMagnitudeTexts) {
  struct {
    double a;
    const char* name;
  } phases[] = {{0, "New Moon"},          {9.99, "New Moon"},        {10, "Waxing Crescent"},
                {80, "Waxing Crescent"},  {80.01, "First Quarter"},  {100, "Waxing Gibbous"},
                {170, "Waxing Gibbous"},  {180, "Full Moon"},        {190, "Waning Gibbous"},
                {260, "Waning Gibbous"},  {270, "Last Quarter"},     {280, "Waning Crescent"},
                {350, "Waning Crescent"}, {350.5, "New Moon"},       {NAN, "New Moon"}};
  for (const auto& p : phases) EXPECT_EQ(MoonPhaseName(p.a), p.name) << p.a;
  struct {
    double m;
    const char* text;
  } mags[] = {{2.87, "2.9"}, {-1.46, "-1.5"}, {0.0, "0.0"}, {19.5, "??.?"}, {20.0, "??.?"},
              {20.49, "??.?"}, {21.0, "n/a"}, {20.5, "n/a"}, {22.0, "22.0"}, {NAN, "??.?"}};
  for (const auto& m : mags) EXPECT_EQ(MagnitudeText(m.m), m.text) << m.m;
}

// Mode 0 and an unknown mode (7) enable neither button. Mode 1 enables both whatever twoStar says,
// and mode 2 drops only sync when twoStar is set.
TEST(Identify, TelescopeButtonsAndMarker) {
  struct {
    int mode;
    bool twoStar, scope, sync;
  } cases[] = {{0, false, false, false}, {0, true, false, false}, {1, false, true, true},
               {1, true, true, true},    {2, false, true, true},  {2, true, true, false},
               {7, false, false, false}};
  for (const auto& c : cases) {
    const TelescopeButtons b = TelescopeButtonStates(c.mode, c.twoStar);
    EXPECT_EQ(b.centreScope, c.scope) << c.mode;
    EXPECT_EQ(b.sync, c.sync) << c.mode;
  }
  // Around the point (50, 60) the left arm ends 4 pixels short of x = 50, while the right arm
  // starts 5 past it. The vertical arms likewise reach 60 − 10 = 50 and 60 + 11 = 71.
  const auto seg = TargetMarkerSegments(50, 60);
  EXPECT_EQ(seg[0].x1, 40);
  EXPECT_EQ(seg[0].x2, 46);
  EXPECT_EQ(seg[1].x1, 55);
  EXPECT_EQ(seg[1].x2, 61);
  EXPECT_EQ(seg[2].y1, 50);
  EXPECT_EQ(seg[3].y2, 71);
}

class IdentifyTexts : public ::testing::Test {
 protected:
  // A place at latitude 45 on the Greenwich meridian, with zone 0, no daylight saving, a 24-hour
  // clock and no precession. Local time equals UT, so the clock texts need no offset.
  void SetUp() override {
    f = LoadFixture();
    settings = DefaultSettings();
    settings.latitude = 45.0;
    settings.longitude = 0.0;
    settings.timeZone = 0.0;
    settings.daylightSaving = 0;
    settings.clock24h = 1;
    settings.precessToDisplay = 0;
    src.settings = &settings;
    src.brightStars = f->catalogues.brightStars;
    src.deepSky = f->catalogues.deepSkyObjects;
    src.sao = f->sao.get();
    src.details = &f->details;
    src.bodies = &bodies;
    src.universalTime = DateTime{2024, 1, 15, 21, 0};
    src.localTime = src.universalTime;
  }
  // The index is narrowed to 16 bits and the zone to 8. The values 65535 and 255 reach
  // IdentifyCandidate unchanged, and remaining becomes the "N more" text.
  CandidateTexts Texts(std::uint16_t kind, int index, int zone = 0, int remaining = 0) {
    DrawnObject e;
    e.kind = kind;
    e.index = static_cast<std::uint16_t>(index);
    e.zone = static_cast<std::uint8_t>(zone);
    return IdentifyCandidate(src, e, remaining);
  }
  std::unique_ptr<objinfo_test::FixtureData> f;
  Settings settings;
  BodyPositionCache bodies;
  IdentifySources src;
};

TEST_F(IdentifyTexts, BrightStarWithAndWithoutItsDetail) {
  const int b = fixture::StarIndex("Betelgeuse");
  CandidateTexts t = Texts(kDrawnBrightStar, b, 0, 2);
  // The HR number in the caption is the catalogue index plus one.
  EXPECT_EQ(t.caption, "Yale Bright Star: HR" + std::to_string(b + 1));
  EXPECT_EQ(t.designation, "Alpha (58) Ori");
  EXPECT_EQ(t.identifiedName, "Alpha (58) Ori");
  EXPECT_EQ(t.detail1, "SAO# 113271   HD# 39801");
  EXPECT_EQ(t.detail2, "Spectral Type: M1-M2Ia-Iab\r\nB-V: 1.85");
  EXPECT_EQ(t.detail3, "Proper Motion:  RA: 0.027\"  Dec: 0.011\"");
  // 5h55m10s = 5h55.17m; +7 deg 24' 25" = +7 deg 24.4'.
  EXPECT_EQ(t.ra, "05:55.2");
  EXPECT_EQ(Latin1ToUtf8(t.dec), "+07°24'");
  EXPECT_EQ(t.magnitude, "0.5");
  EXPECT_EQ(t.more, "2 more");
  EXPECT_TRUE(t.isBrightStar);
  EXPECT_TRUE(t.precessAllowed);
  // Betelgeuse (dec +7) rises and sets at latitude 45.
  EXPECT_EQ(t.riseLine.rfind("Rises at ", 0), 0u) << t.riseLine;
  EXPECT_EQ(t.setLine.rfind("Sets at ", 0), 0u) << t.setLine;
  // Polaris never sets at latitude 45.
  t = Texts(kDrawnBrightStar, fixture::StarIndex("Polaris"));
  EXPECT_EQ(t.designation, "Alpha (1) UMi");
  EXPECT_EQ(t.riseLine, "Object Never Sets");
  EXPECT_EQ(t.setLine, "");
  // A blank record: "No Designation"; no detail file: "Unknown Number".
  EXPECT_EQ(Texts(kDrawnBrightStar, 0).designation, "No Designation");
  // With no detail source the caption falls back to the catalogue name, and identifiedNameSet
  // stays false.
  src.details = nullptr;
  t = Texts(kDrawnBrightStar, b);
  EXPECT_EQ(t.caption, "Star in Bright Star Catalog");
  EXPECT_EQ(t.designation, "Unknown Number");
  EXPECT_FALSE(t.identifiedNameSet);
}

TEST_F(IdentifyTexts, BrightStarDetailReadFailureShowsUnknownNumber) {
  // Cutting the detail file to three records makes Betelgeuse's record unreadable. Unlike the
  // null-details case, the name is set, to "Unknown Number".
  std::filesystem::resize_file(f->folder.File(kBrightStarDetailFile), 3 * kBrightStarDetailSize);
  const CandidateTexts t = Texts(kDrawnBrightStar, fixture::StarIndex("Betelgeuse"));
  EXPECT_EQ(t.caption, "Star in Bright Star Catalog");
  EXPECT_EQ(t.designation, "Unknown Number");
  EXPECT_TRUE(t.identifiedNameSet);
  EXPECT_EQ(t.identifiedName, "Unknown Number");
  // An index beyond the catalogue shows zeros, not garbage.
  const CandidateTexts far = Texts(kDrawnBrightStar, 60000);
  EXPECT_EQ(far.ra, "00:00.0");
}

TEST_F(IdentifyTexts, SaoStar) {
  // Zone 14 selects the SAO drawing records.
  CandidateTexts t = Texts(kDrawnSaoStar | 160, 0, 14);
  EXPECT_EQ(t.caption, "SAO Catalog Star: SAO76131");
  EXPECT_EQ(t.detail2, "Spectral Type: B8");
  EXPECT_EQ(t.ra, "03:40.0");  // the fixture's first zone-14 star: 3h40m, +23 deg 30'
  EXPECT_EQ(Latin1ToUtf8(t.dec), "+23°30'");
  EXPECT_EQ(t.magnitude, "7.0");
  // Another star of the zone has a blank detail record (no SAO number).
  t = Texts(kDrawnSaoStar | 160, 1, 14);
  EXPECT_EQ(t.caption, "Star in SAO Star Catalog");
  EXPECT_EQ(t.designation, "Unknown Number");
  // A zone out of range
  // fails the drawing-record read: zeros and the SAO database switched off.
  t = Texts(kDrawnSaoStar, 0, 99);
  EXPECT_TRUE(t.saoReadFailed);
  EXPECT_EQ(t.designation, "Unknown Number");
  EXPECT_EQ(t.magnitude, "0.0");
  EXPECT_FALSE(f->sao->saoAvailable);
}

TEST_F(IdentifyTexts, DeepSkyObject) {
  // The low bits of the deep-sky kind select the category caption: 1 gives Galaxy, 3 Open Cluster
  // and 6 Other. objectName is the designation without its space.
  CandidateTexts t = Texts(kDrawnDeepSky | 1, 2);
  EXPECT_EQ(t.caption, "Galaxy");
  EXPECT_EQ(t.designation, "M 31");
  EXPECT_EQ(t.objectName, "M31");
  EXPECT_EQ(t.detail1, "Other Names: NGC 224, UGC 454");
  EXPECT_EQ(t.detail2, "Description: eB,eL,vmE,N=*");
  EXPECT_EQ(t.detail3, "Size: 185x75'    Class: Sb");
  EXPECT_EQ(t.magnitude, "3.4");
  // M45: a 1-character size and no class leave control 12 empty; no
  // description leaves 11 empty.
  t = Texts(kDrawnDeepSky | 3, 0);
  EXPECT_EQ(t.caption, "Open Cluster");
  EXPECT_EQ(t.detail2, "");
  EXPECT_EQ(t.detail3, "");
  // Unknown magnitude; no detail: the category heading.
  src.details = nullptr;
  t = Texts(kDrawnDeepSky | 6, 5);
  EXPECT_EQ(t.caption, "Other");
  EXPECT_EQ(t.designation, "Unknown Number");
  EXPECT_EQ(t.magnitude, "??.?");
  EXPECT_TRUE(t.objectName.empty());
}

TEST_F(IdentifyTexts, PlanetsOrbitEntriesSunAndMoon) {
  BodyPlace mars;
  mars.ra = 5.5;
  mars.dec = -7.5;
  mars.distance = 0.6234;
  mars.diameter = 15.04;
  mars.phase = 0.9123;
  mars.magnitude = -1.23;
  mars.valid = true;
  // Body indices 0 through 9 index planets, so index 2 reads Mars.
  bodies.planets[2] = mars;  // Mercury, Venus, Mars, ...
  CandidateTexts t = Texts(kDrawnBody, 2);
  EXPECT_EQ(t.caption, "Mars");
  EXPECT_EQ(t.objectName, "Mars");
  // Bodies show seconds: 5.5 h becomes 05:30:00, where stars show decimal minutes.
  EXPECT_EQ(t.ra, "05:30:00");
  EXPECT_EQ(Latin1ToUtf8(t.dec), "-07°30'00\"");
  EXPECT_EQ(t.detail1, "Distance: 0.6AU");
  EXPECT_EQ(t.detail2, "Size: 15.0\"  Phase: 0.91");
  EXPECT_EQ(t.magnitude, "-1.2");
  EXPECT_FALSE(t.precessAllowed);  // "Precess To Sky Display" is off
  settings.precessToDisplay = 1;
  EXPECT_TRUE(Texts(kDrawnBody, 2).precessAllowed);

  settings.orbits[1].name.Set("C/1995 O1 Hale-Bopp");
  bodies.orbits[1].distance = 1.3154;
  bodies.orbits[1].sunDistance = 0.9141;
  // Index 11 reads orbits[1], both its name in the settings and its distances in the cache, so
  // orbit entries start at index 10. Index 60 has no entry.
  t = Texts(kDrawnBody, 11);
  EXPECT_EQ(t.caption, "C/1995 O1 Hale-Bopp");
  EXPECT_TRUE(t.objectName.empty());
  EXPECT_EQ(t.detail1, "Earth Distance: 1.3AU");
  EXPECT_EQ(t.detail2, "Solar Distance: 0.9AU");
  EXPECT_EQ(Texts(kDrawnBody, 60).designation, "Unknown Number");  // no such entry

  bodies.sun.distance = 0.98329;
  bodies.sun.diameter = 0.5422;
  t = Texts(kDrawnSunMoon, 0);
  EXPECT_EQ(t.caption, "Sun");
  // The diameter is in degrees: 0.5422 × 60 = 32.5 arc minutes. The Moon's 0.5183 gives 31.1.
  EXPECT_EQ(t.detail1, "Distance: 0.98AU  Size: 32.5'");
  EXPECT_EQ(t.magnitude, "n/a");

  bodies.moon.distance = 384400;
  bodies.moon.diameter = 0.5183;
  bodies.moon.phase = 90;  // 90 / 360 of 29.53059 days = 7.38 days
  bodies.moon.valid = true;
  t = Texts(kDrawnSunMoon, 1);
  EXPECT_EQ(t.caption, "Moon");
  EXPECT_EQ(t.detail1, "Distance: 384400 km  Size: 31.1'");
  EXPECT_EQ(t.detail2, "Age: 7.4 days  (First Quarter)");
  // The quarter Moon at mean distance: -12.74 + 2.60 (phase angle 90 deg).
  EXPECT_EQ(t.magnitude, "-10.1");
  EXPECT_FALSE(t.riseLine.empty());  // the Moon's own routine needs no series
}

TEST_F(IdentifyTexts, PlutoOutsideItsSeriesYearsIsMarkedApproximate) {
  // Control 12 is empty for a planet, unless the place comes from Pluto's
  // series outside the years it was fitted to (1885-2099).
  bodies.planets[7].distance = 33.0;
  // Pluto's third line stays empty until outsideSeriesRange is set on its cached place.
  EXPECT_EQ(Texts(kDrawnBody, 7).detail3, "");
  bodies.planets[7].outsideSeriesRange = true;
  const CandidateTexts pluto = Texts(kDrawnBody, 7);
  EXPECT_EQ(pluto.caption, "Pluto");
  EXPECT_EQ(pluto.detail1, "Distance: 33.0AU");
  EXPECT_EQ(pluto.detail3, "Position approximate: outside the series' range 1885-2099");
  EXPECT_EQ(Texts(kDrawnBody, 6).detail3, "");  // Neptune: no such flag
}

TEST_F(IdentifyTexts, HighAccuracyPlacesNameTheirTheory) {
  const auto terms = testing::EarthOnlyTerms();
  src.terms = terms.get();
  settings.highAccuracy = 1;
  bodies.planets[3].distance = 4.5;
  // The theory line is the second line for the Sun but the third line for the Moon and the
  // planets.
  EXPECT_EQ(Texts(kDrawnSunMoon, 0).detail2, "Theory: VSOP87D 2637 terms");
  EXPECT_EQ(Texts(kDrawnSunMoon, 1).detail3, "Theory: ELP-2000/82 120 terms");
  EXPECT_EQ(Texts(kDrawnBody, 3).detail3, "Theory: VSOP87D 2637 terms");
  EXPECT_EQ(Texts(kDrawnBody, 7).detail3, "Theory: Pluto series 1885-2099");
  settings.highAccuracy = 0;  // mean elements, as the window has always shown them: no line
  EXPECT_EQ(Texts(kDrawnSunMoon, 1).detail3, "");
  EXPECT_EQ(Texts(kDrawnBody, 3).detail3, "");
}

TEST_F(IdentifyTexts, PlutoMarkedFromTheChartsOwnPlaces) {
  // The chart computes Pluto from its series (high accuracy, the Earth's
  // series loaded); the flag of the dates outside 1885-2099 reaches the window.
  const auto terms = testing::EarthOnlyTerms();
  EpochCaches caches;
  const BodyEngine engine{*terms, caches};
  settings.highAccuracy = 1;
  settings.showSolarSystem = 1;
  settings.planetShown[7] = 1;
  const struct {
    DateTime ut;
    bool approximate;
  } cases[] = {{{1850, 6, 1, 0, 0}, true}, {{1885, 1, 2, 0, 0}, false}, {{2024, 1, 15, 21, 0}, false},
               {{2099, 12, 31, 0, 0}, false}, {{2150, 6, 1, 0, 0}, true}};
  for (const auto& c : cases) {
    BodyPositionCache chart;
    // Each case computes Pluto through RefreshBodyPositions rather than setting the flag by hand,
    // so the flag must travel from the engine into the window text.
    ASSERT_TRUE(RefreshBodyPositions(chart, settings, engine, c.ut));
    src.bodies = &chart;
    src.universalTime = src.localTime = c.ut;
    EXPECT_EQ(Texts(kDrawnBody, 7).detail3.empty(), !c.approximate) << c.ut.year;
  }
  // The elements of the low-accuracy method have no such range.
  settings.highAccuracy = 0;
  BodyPositionCache chart;
  ASSERT_TRUE(RefreshBodyPositions(chart, settings, engine, DateTime{1850, 6, 1, 0, 0}));
  src.bodies = &chart;
  EXPECT_EQ(Texts(kDrawnBody, 7).detail3, "");
}

TEST_F(IdentifyTexts, NotANumberEverywhereStaysSafe) {
  settings.latitude = NAN;
  settings.longitude = 1e300;
  settings.timeZone = NAN;
  bodies.moon.phase = NAN;
  bodies.moon.distance = NAN;
  bodies.planets[0].ra = NAN;
  // Out-of-range date fields together with NaN and huge settings values. The checks only bound the
  // text lengths.
  src.universalTime = DateTime{-32768, 99, -5, 77, 200};
  src.localTime = src.universalTime;
  for (std::uint16_t kind : {kDrawnBrightStar, kDrawnSaoStar, std::uint16_t(kDrawnDeepSky | 9),
                             kDrawnBody, kDrawnSunMoon})
    for (int index : {0, 1, 7, 59, 65535}) {
      const CandidateTexts t = Texts(kind, index, 255);
      EXPECT_LT(t.ra.size(), 20u);
      EXPECT_LT(t.detail1.size(), 120u);
    }
}

TEST(RiseSetLines, StatusesAndClockForms) {
  Settings s{};
  struct {
    int status;
    bool clock24;
    const char* rise;
    const char* set;
  } cases[] = {{0, true, "Rises at 06:15", "Sets at 21:45"},
               {0, false, "Rises at 06:15am", "Sets at 09:45pm"},
               {1, true, "Object Never Sets", ""},
               {2, true, "Object Never Rises", ""},
               {3, true, "Moon Does Not Rise", "Sets at 21:45"},
               {4, true, "Rises at 06:15", "Moon Does Not Set"}};
  for (const auto& c : cases) {
    s.clock24h = c.clock24 ? 1 : 0;
    RiseSetResult r;
    r.status = c.status;
    // 6.25 h prints as 06:15; 21.75 h prints as 21:45, or 09:45pm on the 12-hour clock. Statuses 1
    // and 2 leave the set line empty; 3 and 4 replace only the Moon's missing event.
    r.rise = 6.25;
    r.set = 21.75;
    const RiseSetLines l = RiseSetLinesOf(s, r);
    EXPECT_EQ(l.rise, c.rise) << c.status;
    EXPECT_EQ(l.set, c.set) << c.status;
  }
  RiseSetResult twilight;
  twilight.status = 0;
  twilight.rise = 5.0;
  twilight.set = 19.5;
  s.clock24h = 1;
  EXPECT_EQ(TwilightLinesOf(s, twilight).rise, "Begins at 05:00");
  EXPECT_EQ(TwilightLinesOf(s, twilight).set, "Ends at 19:30");
  twilight.status = 1;
  EXPECT_EQ(TwilightLinesOf(s, twilight).rise, "Always in Twilight");
  twilight.status = 2;
  EXPECT_EQ(TwilightLinesOf(s, twilight).rise, "Never in Twilight");
  // An uncomputed result gives empty lines whatever its status.
  twilight.computed = false;
  EXPECT_EQ(TwilightLinesOf(s, twilight).rise, "");
}

// At 10 pm the day's moonrise (9:06 pm) and moonset (12:19 am) are both
// past: the lines add the coming night's (9:54 pm and 1:05 am tomorrow). A
// rise still to come tonight stands alone; a day without a set takes the next.
TEST(RiseSetLines, AnEveningMoonShowsTheComingNight) {
  Settings s = DefaultSettings();
  s.clock24h = 0;
  RiseSetResult today, tomorrow;
  today.status = tomorrow.status = 0;
  // 21.1 h is 9:06 pm and 19/60 h is 12:19 am. Tomorrow's 21.9 h and 65/60 h are 9:54 pm and 1:05
  // am.
  today.rise = 21.1;
  today.set = 19.0 / 60.0;
  tomorrow.rise = 21.9;
  tomorrow.set = 65.0 / 60.0;
  RiseSetLines l = MoonEveningLinesOf(s, today, tomorrow, 22.0);
  EXPECT_EQ(l.rise, "Rises at 09:06pm; next 09:54pm tomorrow");
  EXPECT_EQ(l.set, "Sets at 12:19am; next 01:05am tomorrow");
  // At 20.5 h the rise is still to come, so it stands without tomorrow's.
  l = MoonEveningLinesOf(s, today, tomorrow, 20.5);
  EXPECT_EQ(l.rise, "Rises at 09:06pm");
  today.status = 3;  // the Moon does not rise that day
  // With status 3 and no rise value, the line names the missing rise and adds tomorrow's rise.
  today.rise.reset();
  l = MoonEveningLinesOf(s, today, tomorrow, 20.5);
  EXPECT_EQ(l.rise, "Moon Does Not Rise; next 09:54pm tomorrow");
}

}  // namespace
}  // namespace cv
