// The menu state: check marks, grey states and texts derived from the settings.
#include "app/menu_state.h"

#include <gtest/gtest.h>

#include <random>

#include "common/command_ids.h"
#include "common/float48.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

// Builds menu inputs with every subsystem available. Only the planetary-terms flag and the
// telescope mode vary, defaulting to present and 0.
MenuState StateOf(const Settings& s, bool terms = true, int telescopeMode = 0) {
  MenuInputs in{s};
  in.planetaryTermsPresent = terms;
  in.telescopeMode = telescopeMode;
  in.available.fill(true);
  return UpdateMenuState(in);
}

// Each case sets one field and expects one item of the pair checked and the other unchecked. A
// second case with the other value shows the pair is exclusive.
TEST(MenuState, TwoWayChoicesCheckExactlyOneSide) {
  struct Case {
    std::uint8_t Settings::*field;
    std::uint8_t value;
    int checked, unchecked;
  };
  const Case cases[] = {
      {&Settings::locationByCity, 0, cmd::kByLatLong, cmd::kByCity},
      {&Settings::locationByCity, 1, cmd::kByCity, cmd::kByLatLong},
      {&Settings::manualTime, 0, cmd::kUseSystemTime, cmd::kEnterLocalTime},
      {&Settings::manualTime, 1, cmd::kEnterLocalTime, cmd::kUseSystemTime},
      {&Settings::clock24h, 1, cmd::kClock24h, cmd::kAmPm},
      {&Settings::clock24h, 0, cmd::kAmPm, cmd::kClock24h},
      {&Settings::fineGrid, 1, cmd::kFineGrid, cmd::kCoarseGrid},
      {&Settings::timeReverse, 1, cmd::kTimeReverse, cmd::kTimeForward},
      {&Settings::continuousDrawing, 1, cmd::kContinuousDrawing, cmd::kFastUpdate},
      {&Settings::historyRaDec, 0, cmd::kHistoryAzAlt, cmd::kHistoryRaDec},
      {&Settings::scrollRaDec, 1, cmd::kScrollRaDec, cmd::kScrollAzAlt},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    s.*c.field = c.value;
    const MenuState m = StateOf(s);
    EXPECT_TRUE(m.Item(c.checked).checked) << c.checked << " with value " << int(c.value);
    EXPECT_FALSE(m.Item(c.unchecked).checked) << c.unchecked << " with value " << int(c.value);
  }
}

TEST(MenuState, AnimationGreysStartAndSystemTime) {
  Settings s = DefaultSettings();
  for (std::uint8_t animating : {0, 1}) {
    s.animating = animating;
    const MenuState m = StateOf(s);
    EXPECT_EQ(m.Item(cmd::kStart).enabled, animating == 0);
    EXPECT_EQ(m.Item(cmd::kUseSystemTime).enabled, animating == 0);
    EXPECT_EQ(m.Item(cmd::kStop).enabled, animating == 1);
    EXPECT_EQ(m.Item(cmd::kStop).text, "Stop\tEsc");
  }
}

// The table maps (lockMode, lockObject) to the one item expected checked. Under mode 4, object 7
// gives 188, and 10 through 59 all give 302. Objects 8, 9 and 60, and mode 5, check nothing.
TEST(MenuState, LockChecksOneItemOrNone) {
  struct Case {
    int mode, object;
    int expected;  // 0: no lock item checked
  };
  const Case cases[] = {
      {0, 0, 177},  {1, 0, 178},  {2, 0, 179}, {3, 0, 180}, {4, 0, 181}, {4, 7, 188},
      {4, 10, 302}, {4, 59, 302}, {4, 8, 0},   {4, 9, 0},   {4, 60, 0},  {5, 0, 0},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    s.lockMode = static_cast<std::uint8_t>(c.mode);
    s.lockObject = static_cast<std::uint8_t>(c.object);
    const MenuState m = StateOf(s);
    // Checking all 13 lock items confirms that no item other than the expected one carries a
    // check.
    for (int id : {177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 302})
      EXPECT_EQ(m.Item(id).checked, id == c.expected)
          << "item " << id << " with lockMode " << c.mode << " lockObject " << c.object;
  }
}

// High accuracy is on, yet without the terms item 192 is grey and unchecked, and item 302 shows
// its plain text.
TEST(MenuState, WithoutPlanetaryTermsOrbitAndAccuracyItemsAreGrey) {
  Settings s = DefaultSettings();
  s.highAccuracy = 1;
  const MenuState without = StateOf(s, false);
  for (int id : {300, 301, 302, 244, 245, 192, 193, 194, 195})
    EXPECT_FALSE(without.Item(id).enabled) << "item " << id << " without the terms";
  EXPECT_FALSE(without.Item(192).checked);
  EXPECT_EQ(without.Item(302).text, "Comet/Asteroid...");

  const MenuState with = StateOf(s, true);
  for (int id : {300, 301, 302, 244, 245, 192, 193, 194, 195})
    EXPECT_TRUE(with.Item(id).enabled) << "item " << id << " with the terms";
  EXPECT_TRUE(with.Item(192).checked);

  // With the terms present but high accuracy off, 192 is usable and unchecked, and 193-195 go
  // grey.
  s.highAccuracy = 0;
  const MenuState low = StateOf(s, true);
  EXPECT_TRUE(low.Item(192).enabled);
  EXPECT_FALSE(low.Item(192).checked);
  for (int id : {193, 194, 195})
    EXPECT_FALSE(low.Item(id).enabled) << "item " << id << " without High Accuracy";
}

TEST(MenuState, TelescopeItemsFollowTheConnection) {
  // Rows: enabled with nothing / LX200 / encoder interface.
  struct Row {
    int id;
    bool enabled[3];
  };
  // Each row's three flags are indexed by the telescope mode, 0 through 2.
  const Row rows[] = {
      {246, {true, true, false}},  {247, {true, false, true}},  {251, {true, true, false}},
      {252, {false, true, false}}, {253, {false, true, false}}, {254, {true, false, false}},
      {255, {true, false, false}}, {258, {true, false, false}},
  };
  const Settings s = DefaultSettings();
  for (int mode = 0; mode < 3; ++mode) {
    const MenuState m = StateOf(s, true, mode);
    for (const Row& r : rows)
      EXPECT_EQ(m.Item(r.id).enabled, r.enabled[mode]) << "item " << r.id << " mode " << mode;
    // Item 246 is checked only in mode 1, and item 247 only in mode 2.
    EXPECT_EQ(m.Item(246).checked, mode == 1);
    EXPECT_EQ(m.Item(247).checked, mode == 2);
  }
  EXPECT_EQ(StateOf(s).Item(252).text, "Set LX200 Time");
}

// Each case removes one subsystem; two cases remove the same one to cover two of its commands.
TEST(MenuState, MissingSubsystemsGreyTheirCommands) {
  const Settings s = DefaultSettings();
  struct Case {
    Subsystem missing;
    int greyed;
  };
  const Case cases[] = {
      {Subsystem::kPrinting, cmd::kPrintChart},
      {Subsystem::kSettingsDialogs, cmd::kChartSetup},
      {Subsystem::kTelescope, cmd::kEnableLx200},
      {Subsystem::kCentreLists, cmd::kDatabaseSearch},
      {Subsystem::kSettingsDialogs, cmd::kEnterLocalTime},
      {Subsystem::kInfoDialogs, cmd::kAbout},
      {Subsystem::kImageViewer, cmd::kShowImagesSetup},
  };
  for (const Case& c : cases) {
    MenuInputs in{s};
    in.planetaryTermsPresent = true;
    in.available.fill(true);
    in.available[static_cast<std::size_t>(c.missing)] = false;
    const MenuState m = UpdateMenuState(in);
    EXPECT_FALSE(m.Item(c.greyed).enabled) << "item " << c.greyed;
    // Commands that need no subsystem must stay enabled whichever subsystem is missing.
    EXPECT_TRUE(m.Item(cmd::kZoomInFull).enabled);
    EXPECT_TRUE(m.Item(cmd::kLoadOrbits).enabled);
  }
}

// Unit 0 takes the text from timeStepIndex: indexes 0, 12 and 23 name steps, and 24 and -1 give
// "Error". Any other unit ignores the index and prints the value with three decimals, with
// "(Manual)" as the status.
TEST(MenuState, StepTexts) {
  struct Case {
    int unit;
    double value;
    int index;
    const char* menu;
    const char* status;
  };
  const Case cases[] = {
      {0, 0, 12, "Step: 1 day", "1 day"},
      {0, 0, 0, "Step: 1 min", "1 min"},
      {0, 0, 23, "Step: 4 years", "4 years"},
      {0, 0, 24, "Step: Error", "Error"},
      {0, 0, -1, "Step: Error", "Error"},
      {2, 1.5, 12, "Step: 1.500 Hour(s)", "(Manual)"},
      {1, 90, 12, "Step: 90.000 Minute(s)", "(Manual)"},
      {3, 0.25, 12, "Step: 0.250 Day(s)", "(Manual)"},
      {4, 1000, 12, "Step: 1000.000 Year(s)", "(Manual)"},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    s.manualStepUnit = static_cast<std::uint8_t>(c.unit);
    s.manualStepValue = c.value;
    s.timeStepIndex = static_cast<std::int16_t>(c.index);
    const MenuState m = StateOf(s);
    EXPECT_EQ(m.Item(cmd::kCurrentStep).text, c.menu);
    EXPECT_EQ(m.stepStatusText, c.status);
  }
}

TEST(MenuState, AnySettingsRecordGivesAConsistentMenu) {
  // The fixed seed makes the 200 random settings images the same on every run.
  std::mt19937 rng(4711);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 200; ++round) {
    SettingsImage image;
    for (auto& b : image) b = static_cast<std::uint8_t>(byte(rng));
    const Settings s = DecodeSettings(image);
    // Even rounds have the terms present, and rounds cycle through telescope modes 0 to 3.
    const MenuState m = StateOf(s, round % 2 == 0, round % 4);
    int locks = 0;
    for (int id = 177; id <= 188; ++id) locks += m.Item(id).checked;
    locks += m.Item(302).checked;
    // Whatever bytes are decoded: at most one lock item is checked, exactly one of Start and Stop
    // is enabled, and the step text is never empty.
    EXPECT_LE(locks, 1);
    EXPECT_NE(m.Item(cmd::kStart).enabled, m.Item(cmd::kStop).enabled);
    EXPECT_FALSE(m.Item(cmd::kCurrentStep).text.empty());
  }
}

}  // namespace
}  // namespace cv

namespace cv {
namespace {

// With a mount on an INDI server the Telescope menu offers to disconnect it,
// its control panel and to set its time and site; the serial devices and
// their settings wait.
TEST(MenuState, TelescopeMenuFollowsTheIndiMount) {
  const Settings s;
  const MenuState off = StateOf(s, true, 0);
  EXPECT_EQ(off.Item(cmd::kConnectIndi).text, "Connect to INDI Server...");
  EXPECT_TRUE(off.Item(cmd::kConnectIndi).enabled);
  // Mode 1 greys the server item. Mode 3 turns it into a disconnect and renames the control, time
  // and site items.
  const MenuState lx200 = StateOf(s, true, 1);
  EXPECT_FALSE(lx200.Item(cmd::kConnectIndi).enabled);
  const MenuState indi = StateOf(s, true, 3);
  EXPECT_EQ(indi.Item(cmd::kConnectIndi).text, "Disconnect INDI Server");
  EXPECT_TRUE(indi.Item(cmd::kConnectIndi).enabled);
  EXPECT_EQ(indi.Item(cmd::kTelescopeControl).text, "Telescope Control");
  EXPECT_TRUE(indi.Item(cmd::kTelescopeControl).enabled);
  EXPECT_EQ(indi.Item(cmd::kSetScopeTime).text, "Set Telescope Time");
  EXPECT_EQ(indi.Item(cmd::kSetScopeLocation).text, "Set Telescope Geographic Location");
  EXPECT_TRUE(indi.Item(cmd::kSetScopeTime).enabled);
  EXPECT_TRUE(indi.Item(cmd::kSetScopeLocation).enabled);
  // While mode 3 is active, the serial device items and their settings must stay grey.
  for (int id : {cmd::kEnableLx200, cmd::kEnableEncoder, cmd::kGeneralSettings, cmd::kEncoderSettings,
                 cmd::kSetEncoderResolution})
    EXPECT_FALSE(indi.Item(id).enabled) << id;
  EXPECT_FALSE(indi.Item(cmd::kEnableLx200).checked);
}

}  // namespace
}  // namespace cv
