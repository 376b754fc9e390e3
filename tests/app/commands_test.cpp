// Menu commands through the one dispatch: the settings they change, undo,
// the changed mark, menus and what gets redrawn.
#include "app/commands.h"

#include <gtest/gtest.h>

#include "astro/planet_terms.h"
#include "chart/trails.h"
#include "common/command_ids.h"
#include "fake_host.h"

namespace cv {
namespace {

using testing::App;

// Each id is paired with the field size it must set from 60. A zoom arms Undo and redraws once,
// but it leaves the changed mark clear, and Undo brings back 60.
TEST(Commands, ZoomSetsTheFieldWithUndoButNoChangedMark) {
  const std::pair<int, double> cases[] = {{116, 2}, {224, 15}, {225, 45}, {212, 90}, {117, 180}};
  for (const auto& [id, field] : cases) {
    App app;
    app.s().fieldSize = 60;
    app.Run(id);
    EXPECT_EQ(app.s().fieldSize, field) << id;
    EXPECT_FALSE(app.state.settingsChanged) << id;
    EXPECT_TRUE(app.state.undoAvailable) << id;
    EXPECT_EQ(app.host.paints.size(), 1u) << id;
    app.Run(cmd::kUndo);
    EXPECT_EQ(app.s().fieldSize, 60) << id;
  }
}

// A switch redraws only when its change can show.
TEST(Commands, SwitchesToggleAndRedrawOnlyWhenVisible) {
  // Member pointers let one loop drive every switch. shownBy names the display flag that must be
  // on for the switch's change to show.
  struct Case {
    int id;
    std::uint8_t Settings::*field;
    std::uint8_t Settings::*shownBy;  // null: always redraws
  };
  const Case cases[] = {
      {cmd::kLineConstellations, &Settings::lineConstellations, &Settings::showLines},
      {cmd::kLineBoundaries, &Settings::lineBoundaries, &Settings::showLines},
      {cmd::kPointPoles, &Settings::pointPoles, &Settings::showLines},
      {cmd::kLabelMessier, &Settings::labelMessier, &Settings::showLabels},
      {cmd::kLabelsWhenZoomedOut, &Settings::labelsWhenZoomedOut, &Settings::showLabels},
      {cmd::kShowSun, &Settings::showSun, &Settings::showSolarSystem},
      {cmd::kFlipVertical, &Settings::flipVertical, nullptr},
      {cmd::kShowGrid, &Settings::showGrid, nullptr},
      {cmd::kParallax, &Settings::parallax, nullptr},
  };
  for (const Case& c : cases) {
    // Each switch runs twice, with its display flag off and on. Only the redraw count should
    // differ between the two runs.
    for (std::uint8_t shown : {0, 1}) {
      App app;
      // Switches without a display flag keep the default settings here.
      if (c.shownBy) app.s().*c.shownBy = shown;
      const std::uint8_t before = app.s().*c.field;
      app.Run(c.id);
      // The field flips between 0 and 1 from whatever the default was, and the menu check mark
      // must follow the new value.
      EXPECT_EQ(app.s().*c.field, before ? 0 : 1) << c.id;
      EXPECT_EQ(app.host.menu.Item(c.id).checked, before == 0) << c.id;
      EXPECT_TRUE(app.state.settingsChanged) << c.id;
      EXPECT_TRUE(app.state.undoAvailable) << c.id;
      // A switch with no display flag always paints once. Any other switch paints only when its
      // flag is 1.
      const bool redraw = c.shownBy == nullptr || shown == 1;
      EXPECT_EQ(app.host.paints.size(), redraw ? 1u : 0u) << c.id << " shown " << int(shown);
    }
  }
  // The grid labels need both labels and grid.
  App app;
  app.s().showLabels = 1;
  app.s().showGrid = 0;
  // Labels are on but the grid is off, so toggling the grid labels must not paint.
  app.Run(cmd::kLabelGrid);
  EXPECT_TRUE(app.host.paints.empty());
}

// Fine grid goes 0 -> 1, then the ecliptic line toggles. Undo reverts only the ecliptic, so fine
// grid stays 1 and its item stays checked. Undo then greys out, which shows that only one step is
// kept.
TEST(Commands, UndoTakesBackOnlyTheLastChange) {
  App app;
  app.s().fineGrid = 0;
  app.Run(cmd::kFineGrid);
  app.Run(cmd::kLineEcliptic);
  app.Run(cmd::kUndo);
  EXPECT_EQ(app.s().fineGrid, 1);
  EXPECT_TRUE(app.host.menu.Item(cmd::kFineGrid).checked);
  EXPECT_FALSE(app.host.menu.Item(cmd::kUndo).enabled);
  EXPECT_EQ(app.host.menu.Item(cmd::kUndo).text, "Undo\tAlt+BkSp");
  EXPECT_TRUE(app.state.settingsChanged) << "Undo leaves the changed mark";
  const Settings afterUndo = app.s();
  app.Run(cmd::kUndo);
  // With nothing left to undo, a second Undo must leave the record unchanged.
  EXPECT_EQ(app.s(), afterUndo) << "a second Undo does nothing";
}

// The menu command and the panel button (its bool is the button's new state) must act alike.
// Switching the solar system off zeroes the trail counts, and switching it on again does not
// restore them.
TEST(Commands, SolarSystemOffClearsTrailsForGood) {
  for (bool button : {false, true}) {
    App app;
    app.s().showSolarSystem = 1;
    app.chart.trails.count[3] = 5;
    app.chart.trails.count[kSunTrailSlot] = 2;
    if (button)
      OnPanelButton(cmd::kButtonSolarSystem, false, app.ctx, app.host);
    else
      app.Run(cmd::kShowSolarSystem);
    EXPECT_EQ(app.s().showSolarSystem, 0);
    EXPECT_EQ(app.chart.trails.count[3], 0);
    EXPECT_EQ(app.chart.trails.count[kSunTrailSlot], 0);
    if (button)
      OnPanelButton(cmd::kButtonSolarSystem, true, app.ctx, app.host);
    else
      app.Run(cmd::kShowSolarSystem);
    EXPECT_EQ(app.s().showSolarSystem, 1);
    EXPECT_EQ(app.chart.trails.count[3], 0) << "turning it on does not bring trails back";
  }
}

// Only the Sun's slot is zeroed. The Moon's slot and slot 0 keep their 4 points.
TEST(Commands, HidingTheSunClearsOnlyItsTrail) {
  App app;
  app.s().showSun = 1;
  app.chart.trails.count[kSunTrailSlot] = 4;
  app.chart.trails.count[kMoonTrailSlot] = 4;
  app.chart.trails.count[0] = 4;
  app.Run(cmd::kShowSun);
  EXPECT_EQ(app.chart.trails.count[kSunTrailSlot], 0);
  EXPECT_EQ(app.chart.trails.count[kMoonTrailSlot], 4);
  EXPECT_EQ(app.chart.trails.count[0], 4);
}

// While animating, the command only beeps: the mode stays and no undo step is taken. Once stopped,
// the same command clears continuousDrawing, checks Fast Update and ends by recreating the
// offscreen image.
TEST(Commands, DrawingModeCannotChangeWhileAnimating) {
  App app;
  app.s().continuousDrawing = 1;
  app.s().animating = 1;
  app.Run(cmd::kFastUpdate);
  EXPECT_EQ(app.host.beeps, 1);
  EXPECT_EQ(app.s().continuousDrawing, 1);
  EXPECT_FALSE(app.state.undoAvailable);
  app.s().animating = 0;
  app.Run(cmd::kFastUpdate);
  EXPECT_EQ(app.s().continuousDrawing, 0);
  EXPECT_TRUE(app.host.menu.Item(cmd::kFastUpdate).checked);
  EXPECT_EQ(app.host.calls.back(), "offscreen");
}

// Each panel button writes its bool into its flag, paints once and first hands focus back to the
// main window.
TEST(Commands, DisplayButtonsSetTheirFlag) {
  const std::pair<int, std::uint8_t Settings::*> buttons[] = {
      {cmd::kButtonStars, &Settings::showStars},
      {cmd::kButtonDeepSky, &Settings::showDeepSky},
      {cmd::kButtonGrid, &Settings::showGrid},
      {cmd::kButtonLines, &Settings::showLines},
      {cmd::kButtonLabels, &Settings::showLabels}};
  for (const auto& [id, field] : buttons) {
    App app;
    app.s().*field = 1;
    OnPanelButton(id, false, app.ctx, app.host);
    EXPECT_EQ(app.s().*field, 0) << id;
    EXPECT_EQ(app.host.paints.size(), 1u);
    EXPECT_EQ(app.host.calls.front(), "focus");
    OnPanelButton(id, true, app.ctx, app.host);
    EXPECT_EQ(app.s().*field, 1) << id;
  }
}

// Starts from the first default orbit entry, so only the name and the enabled flag differ from it.
OrbitEntry Entry(const char* name, bool enabled) {
  OrbitEntry e = DefaultSettings().orbits[0];
  e.name.Set(name);
  e.enabled = enabled ? 1 : 0;
  return e;
}

// The list offers only enabled entries, in entry order: 4, 7 and 9. Choosing the name picks the
// first match, entry 4. That gives lockMode 4 and lockObject = (4 + 1) + 9 = 14, and no other lock
// item stays checked.
TEST(Commands, LockOnCometChoosesTheFirstEnabledEntryOfThatName) {
  App app;
  app.s().orbits[1] = Entry("Halley", false);
  app.s().orbits[4] = Entry("Halley", true);
  app.s().orbits[7] = Entry("Halley", true);
  app.s().orbits[9] = Entry("Encke", true);
  app.host.listAnswers.push_back("Halley");
  app.Run(cmd::kLockOrbit);
  ASSERT_EQ(app.host.lists.size(), 1u);
  EXPECT_EQ(app.host.lists[0].names, (std::vector<std::string>{"Halley", "Halley", "Encke"}));
  EXPECT_EQ(app.s().lockMode, 4);
  EXPECT_EQ(app.s().lockObject, 5 + 9);
  EXPECT_TRUE(app.host.menu.Item(cmd::kLockOrbit).checked);
  for (int id = cmd::kLockRaDec; id <= cmd::kLockPluto; ++id)
    EXPECT_FALSE(app.host.menu.Item(id).checked);
}

// With every entry disabled, both commands beep instead of showing an empty list.
TEST(Commands, CometCommandsBeepWithNothingEnabled) {
  for (int id : {cmd::kLockOrbit, cmd::kCentreOnOrbit}) {
    App app;
    for (OrbitEntry& e : app.s().orbits) e.enabled = 0;
    app.Run(id);
    EXPECT_EQ(app.host.beeps, 1) << id;
    EXPECT_TRUE(app.host.lists.empty()) << id;
  }
}

// The lock points at entry 2 (lockObject 3 + 9), which the edit changes. The list answers "Tempel"
// and then a cancel, so the list is shown twice, with all 50 entries.
TEST(Commands, DefineOrbitsStoresNamesAndReleasesTheLock) {
  App app;
  app.s().orbits[2] = Entry("Tempel", true);
  app.s().lockMode = 4;
  app.s().lockObject = 3 + 9;
  app.chart.trails.count[3 + 9] = 6;
  OrbitEntry edited = Entry("   ", false);  // name of spaces, disabled
  app.host.orbitEdits.push_back(edited);
  app.host.listAnswers = {std::string("Tempel"), std::nullopt};
  app.Run(cmd::kDefineOrbits);
  EXPECT_EQ(app.host.lists.size(), 2u) << "the list comes back after each entry";
  EXPECT_EQ(app.host.lists[0].names.size(), 50u);
  // A name of only spaces falls back to the default name with the one-based entry number, 2 + 1 =
  // 3.
  EXPECT_EQ(app.s().orbits[2].name.Text(), "Comet/Asteroid 3");
  EXPECT_EQ(app.s().orbits[2].enabled, 0);
  // Editing the locked entry releases the lock to RA/Dec, zeroes that entry's trail and marks its
  // place stale.
  EXPECT_EQ(app.s().lockMode, 0);
  EXPECT_TRUE(app.host.menu.Item(cmd::kLockRaDec).checked);
  EXPECT_EQ(app.chart.trails.count[3 + 9], 0);
  EXPECT_TRUE(app.chart.bodies.orbits[2].stale);
  EXPECT_EQ(app.host.paints.size(), 1u);
  // The whole definition session is one undo step: the name and the lock come back together.
  app.Run(cmd::kUndo);
  EXPECT_EQ(app.s().orbits[2].name.Text(), "Tempel");
  EXPECT_EQ(app.s().lockMode, 4);
}

TEST(Commands, CentreOnHorizonPoints) {
  // Latitude 45 N: the north point of the horizon is at declination +45, the
  // south point at -45, east and west on the equator, the zenith at +45.
  struct Case {
    int id;
    double dec;
  };
  // Each id is paired with the declination, in degrees, that it must centre on.
  const Case cases[] = {{151, 45}, {155, -45}, {153, 0}, {157, 0}, {159, 45}, {152, 30}};
  for (const Case& c : cases) {
    App app;
    // Refraction and precession are off and the time is manual, so the centre depends only on the
    // latitude.
    app.s().latitude = 45;
    app.s().refraction = 0;
    app.s().precessToDisplay = 0;
    app.s().manualTime = 1;
    app.Run(c.id);
    // centreDec counts 364 units per degree, so 45 degrees is 16380 units, checked to within 1
    // unit.
    EXPECT_NEAR(app.s().centreDec, c.dec * 364, 1.0) << c.id;
    ASSERT_EQ(app.host.paints.size(), 1u);
    EXPECT_TRUE(app.host.paints[0].centreMark);
    EXPECT_TRUE(app.state.undoAvailable);
    EXPECT_FALSE(app.state.settingsChanged);
  }
}

TEST(Commands, CentreOnBodyUsesItsPlaceOrBeeps) {
  App app;
  app.chart.bodies.sun = BodyPlace{};
  app.chart.bodies.sun.ra = 6.5;
  app.chart.bodies.sun.dec = 23.25;
  app.chart.bodies.sun.valid = true;
  app.chart.bodies.sun.stale = false;
  app.Run(cmd::kCentreOnSun);
  // RA is 2730 units per hour: 6.5 * 2730 = 17745. Dec is 364 units per degree: 23.25 * 364 =
  // 8463.
  EXPECT_EQ(app.s().centreRa, 17745);
  EXPECT_EQ(app.s().centreDec, 8463);
  EXPECT_TRUE(app.host.paints.back().centreMark);
  // Stale and no engine to compute it: refused, nothing changes.
  const Settings before = app.s();
  // The Moon's place is stale and ctx.engine is unset, so the command can only beep.
  app.Run(cmd::kCentreOnMoon);
  EXPECT_EQ(app.host.beeps, 1);
  EXPECT_EQ(app.s(), before);
}

TEST(Commands, CentreOnTheSunComputesAStalePlace) {
  // The March equinox of 2024 fell on 20 March at 03:06 UT: the Sun stands at
  // right ascension 0 h, declination 0 degrees of the equator of date (the
  // chart is not precessed back to J2000.0 here).
  App app;
  // The engine is a local that ctx.engine points to, so it must outlive every Run below. It
  // computes the Sun even though planetaryTermsPresent is false.
  auto terms = MakePlanetaryTerms();
  EpochCaches caches;
  const BodyEngine engine{*terms, caches};
  app.ctx.engine = &engine;
  app.ctx.planetaryTermsPresent = false;
  app.s().manualTime = 1;
  // Zone 0 with daylight saving off makes the stored local time equal to universal time.
  app.s().timeZone = 0;
  app.s().daylightSaving = 0;
  app.s().precessToDisplay = 0;
  SetStoredTime(app.s(), {2024, 3, 20, 3, 6});
  // Every place starts stale, so the centring must call the engine and then clear the stale mark.
  app.chart.bodies.MarkAllStale();
  app.Run(cmd::kCentreOnSun);
  EXPECT_EQ(app.host.beeps, 0);
  // centreRa wraps at 24 h = 65520 units, so a value above 32760 is taken as slightly negative.
  // Example: 65500 becomes -20.
  const int ra = app.s().centreRa > 32760 ? app.s().centreRa - 65520 : app.s().centreRa;
  // 0.01 h is 27.3 units. Below, 0.05 degree is 18.2 units.
  EXPECT_NEAR(ra, 0, 0.01 * 2730) << "within 0.01 h";
  EXPECT_NEAR(app.s().centreDec, 0, 0.05 * 364) << "within 0.05 degree";
  EXPECT_FALSE(app.chart.bodies.sun.stale);
}

TEST(Commands, RoutedCommandsNeedTheirSubsystem) {
  App app;
  app.host.available[static_cast<std::size_t>(Subsystem::kPrinting)] = false;
  // With printing unavailable, the command beeps and is never routed to the host.
  app.Run(cmd::kPrintChart);
  EXPECT_EQ(app.host.beeps, 1);
  EXPECT_TRUE(app.host.routed.empty());

  // Enter Local Time: the dialog stores, the command switches to the stored
  // time, clears the trails and redraws.
  app.s().manualTime = 0;
  app.chart.trails.count[0] = 3;
  // subsystemStores is true by default, so the routed dialog reports that it stored, and the
  // command then finishes its own part.
  app.Run(cmd::kEnterLocalTime);
  EXPECT_EQ(app.host.routed, std::vector<int>{cmd::kEnterLocalTime});
  EXPECT_EQ(app.s().manualTime, 1);
  EXPECT_EQ(app.chart.trails.count[0], 0);
  EXPECT_TRUE(app.chart.recomputeNeeded);
  EXPECT_EQ(app.host.paints.size(), 1u);

  // Cancelled dialog: nothing more happens.
  App cancelled;
  // A routed dialog that returns false stands for a cancel, after which the command must neither
  // paint nor mark the settings changed.
  cancelled.host.subsystemStores = false;
  cancelled.Run(cmd::kByLatLong);
  EXPECT_TRUE(cancelled.host.paints.empty());
  EXPECT_FALSE(cancelled.state.settingsChanged);
}

TEST(Commands, TimeSourceCommands) {
  App app;
  // The host clock is UTC. With the default site, 11:45 becomes a stored local 07:45, four hours
  // earlier.
  app.host.clock = {2026, 12, 16, 11, 45};  // UTC: 07:45 at Halifax
  app.s().manualTime = 0;
  app.Run(cmd::kSetTimeToSystemTime);
  EXPECT_EQ(app.s().manualTime, 1);
  EXPECT_EQ(StoredTime(app.s()), (DateTime{2026, 12, 16, 7, 45}));
  EXPECT_TRUE(app.host.menu.Item(cmd::kEnterLocalTime).checked);
  app.Run(cmd::kUseSystemTime);
  EXPECT_EQ(app.s().manualTime, 0);
  EXPECT_TRUE(app.host.menu.Item(cmd::kUseSystemTime).checked);
  const std::size_t paints = app.host.paints.size();
  app.Run(cmd::kClock24h);
  EXPECT_EQ(app.s().clock24h, 1);
  // The clock format only rewrites the date and time fields, so the paint count stays the same and
  // the last host call is the field refresh.
  EXPECT_EQ(app.host.paints.size(), paints) << "the clock format only rewrites the panel fields";
  EXPECT_EQ(app.host.calls.back(), "datetime");
}

TEST(Commands, UnknownIdsDoNothing) {
  App app;
  const Settings before = app.s();
  // Ids the dispatch does not know make Run return false and leave both the record and the screen
  // untouched.
  for (int id : {0, -5, 99, 107, 999, 65535}) EXPECT_FALSE(app.Run(id)) << id;
  EXPECT_EQ(app.s(), before);
  EXPECT_TRUE(app.host.paints.empty());
}

}  // namespace
}  // namespace cv
