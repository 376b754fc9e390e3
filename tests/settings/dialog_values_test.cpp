/*
 * Tests the settings dialogs as a load, edit, store cycle. LoadDialogValues turns a Settings
 * record into the texts, check states and scroll positions of one command's dialog, and the test
 * then changes some of them. StoreDialogValues checks the values in the dialog's own order and
 * returns the first failing control id, or 0 once the record is written. A refused store must
 * leave the record as it was, so tests compare against the record they started from. The field
 * parsers, scroll bar arithmetic, colour editor and degree/minute split used by the dialogs are
 * also tested on their own.
 */
#include "settings/dialog_values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "settings/settings_file.h"

namespace cv {
namespace {

namespace C = DialogCommand;

// RealField trims surrounding spaces and accepts plain decimal and exponent forms. It refuses
// empty text, NaN, infinity, hex, commas, trailing junk and values that overflow a double, such as
// 1e400.
TEST(DialogFields, RealAndWholeNumberTexts) {
  struct {
    const char* text;
    bool ok;
    double value;
  } reals[] = {{"12.5", true, 12.5}, {" 3 ", true, 3},  {"-0", true, 0},     {"1e1", true, 10},
               {".5", true, 0.5},    {"5.", true, 5},   {"+2", true, 2},     {"", false, 0},
               {"  ", false, 0},     {"nan", false, 0}, {"inf", false, 0},   {"abc", false, 0},
               {"1.2.3", false, 0},  {"1e", false, 0},  {"1e400", false, 0}, {"0x10", false, 0},
               {"-", false, 0},      {"5 5", false, 0}, {"1,5", false, 0}};
  for (const auto& r : reals) {
    // Bounds of -100 and 100 keep every value in the table in range, so only the text itself
    // decides.
    const auto v = RealField(r.text, -100, 100);
    EXPECT_EQ(v.has_value(), r.ok) << "'" << r.text << "'";
    if (v) {
      EXPECT_DOUBLE_EQ(*v, r.value) << r.text;
    }
  }
  // The upper bound is inclusive but no wider: 100.0001 is just past 100.
  EXPECT_FALSE(RealField("100.0001", -100, 100).has_value());
  // Three hundred ones is about 1.1e299, inside the given bounds, so the refusal comes from the
  // text's length alone.
  EXPECT_FALSE(RealField(std::string(300, '1'), -1e308, 1e308).has_value());
  struct {
    const char* text;
    bool ok;
  } wholes[] = {{"2", true},   {"180", true}, {" 90 ", true}, {"1", false},  {"181", false},
                {"2.0", false}, {"", false},  {"x", false},   {"9999999999", false}, {"-3", false}};
  // Whole numbers must lie in 2..180 inclusive and "2.0" is refused for its decimal point;
  // "9999999999" is refused as well.
  for (const auto& w : wholes) EXPECT_EQ(WholeField(w.text, 2, 180).has_value(), w.ok) << w.text;
}

// Runs "OK" with the dialog's opening values changed by `edits`; returns the
// failing control (0 when stored) and the record after it.
struct OkResult {
  int failed;
  Settings after;
};
// Starts from what the dialog would show for before, so untouched controls keep their loaded
// values. It stores into a copy, so before itself is never changed.
OkResult PressOk(int command, const Settings& before, std::map<int, std::string> edits,
                 std::map<int, bool> checks = {}, const DialogContext& ctx = {}) {
  DialogValues v = LoadDialogValues(command, before, ctx);
  for (auto& [id, text] : edits) v.texts[id] = text;
  for (auto& [id, on] : checks) v.checked[id] = on;
  Settings s = before;
  const int failed = StoreDialogValues(command, v, s, ctx);
  return {failed, s};
}

// Each case edits only some fields of the default record. The expected id is the first control
// StoreDialogValues refuses, which fixes the order of its checks when more than one field is bad.
TEST(SettingsDialogs, RangesAndFirstFailingField) {
  const Settings d = DefaultSettings();
  struct Case {
    int command;
    std::map<int, std::string> edits;
    int failed;
  } cases[] = {
      {C::kFieldSize, {{3, "1"}}, 3},
      {C::kFieldSize, {{3, "181"}}, 3},
      {C::kFieldSize, {{3, "2"}}, 0},
      {C::kFieldSize, {{3, "180"}}, 0},
      {C::kMaximumTrails, {{3, "9"}}, 3},
      {C::kAnimationSpeed, {{3, "60"}}, 0},
      {C::kAnimationSpeed, {{3, "61"}}, 3},
      // Time: year, month, day by the month's length (February 29 in every
      // fourth year, 1900 included), hour, minute.
      {C::kEnterLocalTime, {{3, "1900"}, {4, "2"}, {5, "29"}, {6, "0"}, {7, "0"}}, 0},
      {C::kEnterLocalTime, {{3, "1901"}, {4, "2"}, {5, "29"}, {6, "0"}, {7, "0"}}, 5},
      {C::kEnterLocalTime, {{3, "2001"}, {4, "4"}, {5, "31"}, {6, "0"}, {7, "0"}}, 5},
      {C::kEnterLocalTime, {{3, "-4714"}, {4, "13"}, {5, "40"}}, 3},
      {C::kEnterLocalTime, {{4, "13"}, {5, "40"}, {7, "60"}}, 4},
      {C::kEnterLocalTime, {{6, "24"}, {7, "60"}}, 6},
      {C::kEnterUniversalTime, {{7, "x"}}, 7},
      {C::kEnterTimeStep, {{105, "1000"}}, 0},
      {C::kEnterTimeStep, {{105, "1000.1"}}, 105},
      // RA 23 h 59.9 min is accepted, 60 minutes are not; degrees then minutes.
      {C::kCentreOnRaDec, {{3, "23"}, {4, "59.9"}, {6, "0"}, {7, "0"}}, 0},
      {C::kCentreOnRaDec, {{3, "23"}, {4, "60"}, {6, "0"}, {7, "0"}}, 4},
      {C::kCentreOnRaDec, {{3, "24"}, {4, "0"}, {6, "0"}, {7, "0"}}, 3},
      {C::kCentreOnRaDec, {{3, "1"}, {4, "0"}, {6, "90"}, {7, "30"}}, 6},  // beyond the pole
      {C::kCentreOnRaDec, {{3, "1"}, {4, "0"}, {6, "-90"}, {7, "0"}}, 0},
      {C::kCentreOnAltAz, {{3, "359"}, {4, "59.9"}, {6, "45"}, {7, "0"}}, 0},
      {C::kCentreOnAltAz, {{3, "360"}, {4, "0"}, {6, "45"}, {7, "0"}}, 3},
      // Location: longitude (6, 7) is checked before latitude (3, 4).
      {C::kByLatLong, {{3, "91"}, {6, "181"}}, 6},
      {C::kByLatLong, {{3, "91"}, {6, "10"}}, 3},
      {C::kByLatLong, {{6, "-180"}, {7, "0"}}, 6},  // -180 is excluded
      {C::kByLatLong, {{6, "180"}, {7, "0"}, {3, "0"}, {4, "0"}}, 0},
      {C::kByLatLong, {{3, "10"}, {8, "12.5"}}, 8},
      {C::kChartSetup, {{5, "10.001"}, {12, "0.4"}}, 5},
      {C::kChartSetup, {{12, "0.49"}}, 12},
      {C::kChartSetup, {{11, "any text at all"}, {12, "2"}}, 0},
      {C::kSetFieldOfView, {{10, "0.04"}}, 10},
      {C::kSetFieldOfView, {{15, "10.01"}}, 15},
      {C::kSetFieldOfView, {{10, "0.05"}, {12, "10"}}, 0},
  };
  for (const Case& c : cases) {
    const OkResult r = PressOk(c.command, d, c.edits);
    EXPECT_EQ(r.failed, c.failed) << "command " << c.command;
    // For a refused case the record must still equal the defaults, so no field may be written
    // before every check has passed.
    if (c.failed != 0) {
      EXPECT_EQ(r.after, d) << "command " << c.command << " stored on failure";
    }
  }
}

// Checks the numbers StoreDialogValues writes, including the integer words for the centre position
// and their truncation toward zero.
TEST(SettingsDialogs, StoredValues) {
  const Settings d = DefaultSettings();
  // -0 degrees 30 minutes is -0.5 degrees: Dec word -182 (toward zero).
  Settings s = PressOk(C::kCentreOnRaDec, d, {{3, "23"}, {4, "59.9"}, {6, "-0"}, {7, "30"}}).after;
  EXPECT_EQ(s.centreRa, 65515);  // 23.99833 h x 2730 = 65515.45
  EXPECT_EQ(s.centreDec, -182);
  s = PressOk(C::kCentreOnRaDec, d, {{3, "6"}, {4, "45.15"}, {6, "-16"}, {7, "43"}}).after;
  EXPECT_EQ(s.centreRa, 18434);   // 6.7525 h x 2730 = 18434.3
  EXPECT_EQ(s.centreDec, -6084);  // -16.71667 deg x 364 = -6084.9, toward zero

  // -33 deg 52 min is -33 - 52/60 = -33.8667, and -151 deg 12.6 min is -151 - 0.21 = -151.21. A
  // typed location clears locationByCity and the city name.
  s = PressOk(C::kByLatLong, d, {{3, "-33"}, {4, "52"}, {6, "-151"}, {7, "12.6"}, {8, "-10"}}).after;
  EXPECT_NEAR(s.latitude, -33.8667, 1e-4);
  EXPECT_NEAR(s.longitude, -151.21, 1e-4);
  EXPECT_EQ(s.timeZone, -10);
  EXPECT_EQ(s.locationByCity, 0);
  EXPECT_EQ(s.cityName.Text(), "");

  s = PressOk(C::kEnterLocalTime, d, {{3, "1994"}, {4, "1"}, {5, "2"}, {6, "3"}, {7, "4"}}).after;
  EXPECT_EQ(s.manualTime, 1);
  EXPECT_EQ((DateTime{s.timeYear, s.timeMonth, s.timeDay, s.timeHour, s.timeMinute}),
            (DateTime{1994, 1, 2, 3, 4}));
  // Universal time entered in zone 5 west is local time 5 hours earlier.
  Settings zoned = d;
  zoned.timeZone = 5;
  zoned.daylightSaving = 0;
  // 03:04 UT on January 2 less five hours crosses midnight, so the day changes along with the
  // hour, to 22:04 on January 1.
  s = PressOk(C::kEnterUniversalTime, zoned, {{3, "1994"}, {4, "1"}, {5, "2"}, {6, "3"}, {7, "4"}}).after;
  EXPECT_EQ((DateTime{s.timeYear, s.timeMonth, s.timeDay, s.timeHour, s.timeMinute}),
            (DateTime{1994, 1, 1, 22, 4}));

  // Paths are only trimmed at both ends; inner spaces and a trailing slash are kept.
  s = PressOk(C::kShowImagesSetup, d, {{3, "  /opt/My Viewer/view  "}, {4, " /home/me/Sky Images/ "}}).after;
  EXPECT_EQ(s.imageViewer.Text(), "/opt/My Viewer/view");  // kept as typed, trimmed
  EXPECT_EQ(s.imageDir.Text(), "/home/me/Sky Images/");

  // Planets: shown, label, point/symbol groups.
  s = PressOk(C::kPlanets, d, {}, {{3 + 3, false}, {14 + 3, true}, {22 + 6, true}, {23 + 6, false}}).after;
  EXPECT_EQ(s.planetShown[3], 0);
  EXPECT_EQ(s.planetLabel[3], 1);
  EXPECT_EQ(s.planetAsPoint[3], 1);
  // Deep-sky class checkboxes start at id 3, so id 3 is class 0 and id 9 is class 6.
  s = PressOk(C::kObjectSelection, d, {}, {{3, false}, {9, true}}).after;
  EXPECT_EQ(s.deepSkyClassShown[0], 0);
  EXPECT_EQ(s.deepSkyClassShown[6], 1);
}

// With unit 0 the dialog opens with radio 100 checked and the step shown to three decimals.
// Choosing radio 103 instead stores unit 4.
TEST(SettingsDialogs, TimeStepOpensOnMinutesForUnitZero) {
  Settings d = DefaultSettings();
  d.manualStepUnit = 0;
  d.manualStepValue = 2.5;
  DialogValues v = LoadDialogValues(C::kEnterTimeStep, d, {});
  EXPECT_EQ(v.texts[105], "2.500");
  EXPECT_TRUE(v.checked[100]);
  v.checked[100] = false;
  v.checked[103] = true;
  ASSERT_EQ(StoreDialogValues(C::kEnterTimeStep, v, d, {}), 0);
  EXPECT_EQ(d.manualStepUnit, 4);
}

// orbitEntry counts from 1, so entry 3 is orbits[2]. The type radios 36 and 37 decide which labels
// are shown and whether field 39 is checked.
TEST(SettingsDialogs, OrbitChecksByType) {
  Settings d = DefaultSettings();
  DialogContext ctx;
  ctx.orbitEntry = 3;
  // A comet's mean-anomaly field says "not used for comets" and is not checked.
  d.orbits[2].isAsteroid = 0;
  DialogValues v = LoadDialogValues(C::kDefineOrbit, d, ctx);
  EXPECT_EQ(v.texts[39], "not used for comets");
  EXPECT_EQ(v.texts[20], "Comet Name:");
  v.texts[11] = "361";  // node longitude
  v.texts[12] = "200";  // inclination, later in the order
  Settings s = d;
  EXPECT_EQ(StoreDialogValues(C::kDefineOrbit, v, s, ctx), 11);
  EXPECT_EQ(s, d);
  v.texts[11] = "100";
  v.texts[12] = "10";
  // A blank name is replaced on store by the default name built from the entry number.
  v.texts[4] = "   ";
  ASSERT_EQ(StoreDialogValues(C::kDefineOrbit, v, s, ctx), 0);
  EXPECT_EQ(s.orbits[2].name.Text(), "Comet/Asteroid 3");
  EXPECT_EQ(s.orbits[2].ascendingNode, 100);
  // Switched to asteroid, the field is checked as a mean anomaly.
  v.checked[36] = false;
  v.checked[37] = true;
  s = d;
  // Field 39 still holds the comet notice text, which is not a number, so it now fails.
  EXPECT_EQ(StoreDialogValues(C::kDefineOrbit, v, s, ctx), 39);
  v.texts[39] = "359.5";
  ASSERT_EQ(StoreDialogValues(C::kDefineOrbit, v, s, ctx), 0);
  EXPECT_EQ(s.orbits[2].isAsteroid, 1);
  EXPECT_EQ(s.orbits[2].meanAnomaly, 359.5);
  EXPECT_EQ(OrbitTypeLabels(true).at(25), "Semimajor Axis (a,AU):");
}

TEST(SettingsDialogs, MagnitudeBarsAndColourEditor) {
  // Each result is held inside the range given by the fourth and fifth arguments. A line up at 0
  // stays 0, a page down from 95 stops at 100, a page up from 60 stops at 50, and a thumb drag to
  // 500 is held at 200.
  EXPECT_EQ(ScrollPosition(0, ScrollAction::kLineUp, 0, 0, 100, 10), 0);
  EXPECT_EQ(ScrollPosition(95, ScrollAction::kPageDown, 0, 0, 100, 10), 100);
  EXPECT_EQ(ScrollPosition(60, ScrollAction::kPageUp, 0, 50, 200, 10), 50);
  EXPECT_EQ(ScrollPosition(60, ScrollAction::kThumb, 500, 50, 200, 10), 200);
  Settings d = DefaultSettings();
  // These are values no bar position can show. NaN opens the star bar at 0, and 1e300 opens the
  // deep-sky bar at its top, 200, with its text at 20.0.
  d.starMagLimit = NAN;
  d.deepSkyMagLimit = 1e300;
  DialogValues v = LoadDialogValues(C::kMagnitudeLimit, d, {});
  EXPECT_EQ(v.positions[3], 0);
  EXPECT_EQ(v.positions[4], 200);
  EXPECT_EQ(v.texts[6], "20.0");
  // Position 65 is stored as 6.5, a tenth of the position.
  v.positions[3] = 65;
  ASSERT_EQ(StoreDialogValues(C::kMagnitudeLimit, v, d, {}), 0);
  EXPECT_DOUBLE_EQ(d.starMagLimit, 6.5);

  const Settings before = DefaultSettings();
  ColourEditor e = OpenColourEditor(before);
  // e.red is the working value of the selected item. SelectColourItem writes it back into
  // e.colours before loading the newly selected item.
  e.red = 1;  // item 0 changed, then another item selected: item 0 keeps it
  SelectColourItem(e, 5);
  EXPECT_EQ(e.colours[0].red, 1);
  EXPECT_EQ(e.red, before.colours[5].red);
  e.blue = 7;
  // SchemeOfRadio maps the radio id to a scheme number, here 2, which StoreColourEditor copies
  // into colourScheme.
  e.scheme = static_cast<std::uint8_t>(SchemeOfRadio(110));
  // Cancel: nothing was stored.
  Settings s = before;
  EXPECT_EQ(s, before);
  StoreColourEditor(e, s);
  EXPECT_EQ(s.colours[0].red, 1);
  EXPECT_EQ(s.colours[5].blue, 7);
  EXPECT_EQ(s.colourScheme, 2);
  // Ids outside the item list, above or below, are ignored and the selection stays at 5.
  SelectColourItem(e, 27);  // no such item: nothing changes
  SelectColourItem(e, -1);
  EXPECT_EQ(e.selected, 5);
  EXPECT_EQ(ColourItemNames().size(), kColourCount);
  EXPECT_EQ(RadioOfScheme(3), 108);
  // A scheme number with no radio of its own falls back to radio 107.
  EXPECT_EQ(RadioOfScheme(200), 107);
}

// A record full of NaN, huge and out-of-range values must still open every dialog. Filling that
// dialog's edits with junk must then make each store fail without writing anything.
TEST(SettingsDialogs, AnyStoredValueOpensAndBadEntriesStoreNothing) {
  Settings wild = DefaultSettings();
  wild.fieldSize = NAN;
  wild.latitude = -1e308;
  wild.longitude = NAN;
  wild.timeZone = 1e20;
  wild.chartSymbolScale = -NAN;
  wild.manualStepUnit = 200;
  wild.colourScheme = 99;
  wild.planetAsPoint[0] = 7;
  wild.orbits[0].year = 1e300;
  const int commands[] = {C::kMagnitudeLimit, C::kObjectSelection, C::kPlanets,  C::kSetColours,
                          C::kFieldSize,      C::kMaximumTrails,   C::kAnimationSpeed, C::kChartSetup,
                          C::kEnterLocalTime, C::kEnterUniversalTime, C::kEnterTimeStep,
                          C::kCentreOnRaDec,  C::kCentreOnAltAz,   C::kByLatLong, C::kSetFieldOfView,
                          C::kShowImagesSetup, C::kDefineOrbit};
  const char* junk[] = {"", "nan", "1e999", "-", "abc", "99999999999999999999"};
  for (int command : commands) {
    ASSERT_TRUE(HasSettingsDialog(command)) << command;
    const DialogValues v = LoadDialogValues(command, wild, {});
    // No loaded text may reach 300 characters, even for stored values such as 1e300 or 1e20.
    for (const auto& [id, text] : v.texts) EXPECT_LT(text.size(), 300u) << command << " " << id;
    for (const char* j : junk) {
      DialogValues bad = v;
      bool hasEdit = false;
      const DialogSpec form = *SettingsDialogSpec(command);
      // Junk goes into every edit of the form except ids 4 and 11, and into none at all in the
      // images dialog.
      for (const ControlSpec& c : form.controls)
        if (c.kind == ControlKind::kEdit && c.id != 4 && c.id != 11 &&
            !(command == C::kShowImagesSetup)) {
          bad.texts[c.id] = j;
          hasEdit = true;
        }
      // Dialogs left with no edit to fill, such as the checkbox forms, are skipped.
      if (!hasEdit) continue;
      Settings s = wild;
      EXPECT_NE(StoreDialogValues(command, bad, s, {}), 0) << command << " '" << j << "'";
      // The records are compared as encoded bytes, so fields holding NaN in wild still match
      // themselves.
      EXPECT_EQ(EncodeSettings(s), EncodeSettings(wild)) << command << " stored on failure";
    }
  }
  // 150 and 9999 are commands with no settings dialog.
  EXPECT_FALSE(HasSettingsDialog(150));
  EXPECT_FALSE(SettingsDialogSpec(9999).has_value());
}

// SplitDegreesMinutes keeps the sign on the degrees text, so -0.5 gives "-0" and 30.0 minutes, and
// 44.6 gives 0.6 x 60 = 36.0. 23.99999 gives 59.9994 minutes, shown as 59.9 rather than rounded up
// to 60.0, and NaN gives zeros.
TEST(SettingsDialogs, DegreesAndMinutesSplit) {
  struct {
    double v;
    const char* d;
    const char* m;
  } cases[] = {{-0.5, "-0", "30.0"}, {44.6, "44", "36.0"}, {23.99999, "23", "59.9"}, {0, "0", "0.0"},
               {NAN, "0", "0.0"}};
  for (const auto& c : cases) {
    const auto [d, m] = SplitDegreesMinutes(c.v);
    EXPECT_EQ(d, c.d) << c.v;
    EXPECT_EQ(m, c.m) << c.v;
  }
  // DegreesAndMinutes takes the sign from the typed text, so "-0" with 30 minutes is -0.5 even
  // though the parsed degrees are 0.
  EXPECT_DOUBLE_EQ(DegreesAndMinutes("-0", 0.0, 30), -0.5);
  EXPECT_DOUBLE_EQ(DegreesAndMinutes("-10", -10.0, 30), -10.5);
  EXPECT_DOUBLE_EQ(DegreesAndMinutes("10", 10.0, 30), 10.5);
}

}  // namespace
}  // namespace cv
