/*
 * Derives the whole menu state afresh on each call: every menu id starts enabled, unchecked and
 * with its resource text, and a fixed sequence of rules then overwrites checks, grey states and
 * texts from the settings and other inputs. Later rules win, so order matters: the lock rule runs
 * after the orbit block and can check a greyed Comet/Asteroid lock, and the last pass greys every
 * command of a missing subsystem whatever earlier rules set. The same subsystem table answers
 * CommandSubsystem.
 */
#include "app/menu_state.h"

#include <initializer_list>

#include "app/time_control.h"
#include "common/command_ids.h"

namespace cv {

namespace {

// Every command id of the menu, in menu order.
constexpr int kMenuIds[] = {
    // File
    104, 102, 103, 243, 257, 237, 236, 241, 244, 245, 100,
    // Edit
    150,
    // Set
    110, 141, 111, 238, 138, 139, 140, 105, 109, 192, 189, 193, 194, 195, 196, 300, 213, 228, 310, 311, 130,
    131,
    // Field
    218, 219, 220, 221, 222, 223, 112, 113, 160, 170, 171, 118, 119, 120, 226, 121, 122, 123, 124,
    132, 133, 137, 134, 135, 136, 235, 231, 214, 215, 256, 229, 230, 201, 116, 224, 225, 212, 117,
    // Center
    191, 198, 143, 144, 145, 168, 169, 146, 161, 162, 163, 164, 165, 166, 167, 301, 151, 152, 153,
    154, 155, 156, 157, 158, 159, 148,
    // Animation
    127, 128, 172, 173, 210, 211, 216, 217, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187,
    188, 302, 125, 126, 227, 174, 175, 176, 129,
    // Miscellaneous
    242, 240, 246, 247, 303, 248, 249, 250, 251, 252, 253, 258, 259, 260, 254, 255, 239,
    // Help
    101, 197, 234};

// Lists the commands that need one subsystem.
struct SubsystemRow {
  Subsystem subsystem;
  std::initializer_list<int> ids;
};

// Read both by CommandSubsystem, which takes the first row listing an id, and by the greying pass
// in UpdateMenuState.
const SubsystemRow kSubsystemRows[] = {
    {Subsystem::kSettingsDialogs,
     {cmd::kEnterLocalTime, cmd::kEnterUniversalTime, cmd::kEnterTimeStep, cmd::kAnimationSpeed,
      cmd::kMaximumTrails, cmd::kMagnitudeLimit, cmd::kObjectSelection, cmd::kPlanets,
      cmd::kSetColours, cmd::kFieldSize, cmd::kSetFieldOfView, cmd::kCentreOnRaDec,
      cmd::kCentreOnAzAlt, cmd::kByLatLong, cmd::kDefineOrbits, cmd::kChartSetup}},
    {Subsystem::kCentreLists,
     {cmd::kCentreOnConstellation, cmd::kCentreOnBrightStar, cmd::kCentreOnMessier,
      cmd::kDatabaseSearch}},
    {Subsystem::kInfoDialogs,
     {cmd::kSunMoonData, cmd::kJulianDate, cmd::kAbout, cmd::kCredits, cmd::kOtherCredits}},
    {Subsystem::kImageViewer, {cmd::kShowImagesSetup}},
    {Subsystem::kPrinting, {cmd::kPrintChart, cmd::kPrinterSetup}},
    {Subsystem::kTelescope,
     {cmd::kEnableLx200, cmd::kEnableEncoder, cmd::kConnectIndi, cmd::kScopeShowPosition, cmd::kScopeShowCoordinates,
      cmd::kTrackTelescope, cmd::kTelescopeControl, cmd::kSetScopeTime, cmd::kSetScopeLocation,
      cmd::kSetEncoderResolution, cmd::kAlignStar1, cmd::kAlignStar2, cmd::kGeneralSettings,
      cmd::kEncoderSettings, cmd::kTelescopeKey}},
};

// Returned by reference from MenuState::Item, so it needs static storage: disabled, unchecked,
// empty text.
const MenuItemState kAbsentItem{false, false, {}};

}  // namespace

// A linear search over every row; out is written only on a match, so it keeps its old value when
// false is returned.
bool CommandSubsystem(int commandId, Subsystem& out) {
  for (const SubsystemRow& row : kSubsystemRows)
    for (int id : row.ids)
      if (id == commandId) {
        out = row.subsystem;
        return true;
      }
  return false;
}

// An unknown id gets the shared absent item and is not inserted, so a const state's items never
// change.
const MenuItemState& MenuState::Item(int id) const {
  const auto it = items.find(id);
  return it == items.end() ? kAbsentItem : it->second;
}

MenuState UpdateMenuState(const MenuInputs& in) {
  const Settings& s = in.settings;
  MenuState m;
  // Seeding every menu id makes items list each menu command even if no rule touches it;
  // operator[] in item would also add any id a rule names that the list lacks.
  for (int id : kMenuIds) m.items[id] = MenuItemState{};
  auto item = [&](int id) -> MenuItemState& { return m.items[id]; };
  auto check = [&](int id, bool on) { item(id).checked = on; };
  // Checks one item of a pair and unchecks the other, so exactly one of the two shows a mark.
  auto choose = [&](int whenTrue, int whenFalse, bool condition) {
    check(whenTrue, condition);
    check(whenFalse, !condition);
  };

  // 1. Undo.
  item(cmd::kUndo).text = kUndoMenuText;
  item(cmd::kUndo).enabled = in.undoAvailable;

  // 2. Start / Stop / Use System Time.
  const bool animating = s.animating != 0;
  // Start and Use System Time are enabled only while stopped and Stop only while animating; Use
  // System Time gets its check from the two-way choices below.
  item(cmd::kStart) = {!animating, false, std::string(kStartMenuText)};
  item(cmd::kUseSystemTime) = {!animating, false, std::string(kUseSystemTimeMenuText)};
  item(cmd::kStop) = {animating, false, std::string(kStopMenuText)};

  // 3. Two-way choices (a stored value other than 0/1 counts as set, as the
  // commands that read the flag do).
  choose(cmd::kByLatLong, cmd::kByCity, s.locationByCity == 0);
  choose(cmd::kUseSystemTime, cmd::kEnterLocalTime, s.manualTime == 0);
  choose(cmd::kClock24h, cmd::kAmPm, s.clock24h == 1);
  choose(cmd::kCoarseGrid, cmd::kFineGrid, s.fineGrid == 0);
  choose(cmd::kTimeForward, cmd::kTimeReverse, s.timeReverse == 0);
  choose(cmd::kFastUpdate, cmd::kContinuousDrawing, s.continuousDrawing == 0);
  choose(cmd::kLookClassic, cmd::kLookModern, !in.modernLook);
  choose(cmd::kHistoryRaDec, cmd::kHistoryAzAlt, s.historyRaDec == 1);
  choose(cmd::kScrollRaDec, cmd::kScrollAzAlt, s.scrollRaDec == 1);

  // A listed city's daylight saving follows its zone: the item shows it and
  // only a place entered by hand switches it.
  item(cmd::kDaylightSavings).enabled = s.locationByCity == 0;

  // 4. Single check marks.
  const std::pair<int, std::uint8_t> singles[] = {
      {cmd::kDaylightSavings, s.daylightSaving},
      {cmd::kShowSun, s.showSun},
      {cmd::kShowMoon, s.showMoon},
      {cmd::kLineConstellations, s.lineConstellations},
      {cmd::kLineBoundaries, s.lineBoundaries},
      {cmd::kLineEcliptic, s.lineEcliptic},
      {cmd::kLineHorizon, s.lineHorizon},
      {cmd::kPointZenith, s.pointZenith},
      {cmd::kPointPoles, s.pointPoles},
      {cmd::kLabelConstellations, s.labelConstellations},
      {cmd::kLabelBrightStars, s.labelBrightStars},
      {cmd::kLabelMessier, s.labelMessier},
      {cmd::kLabelHorizon, s.labelHorizon},
      {cmd::kLabelEcliptic, s.labelEcliptic},
      {cmd::kLabelSolarSystem, s.labelSolarSystem},
      {cmd::kLabelGrid, s.labelGrid},
      {cmd::kTrailsOn, s.trailsOn},
      {cmd::kPrecessToDisplay, s.precessToDisplay},
      {cmd::kNutation, s.nutation},
      {cmd::kAberration, s.aberration},
      {cmd::kLightTime, s.lightTime},
      {cmd::kParallax, s.parallax},
      {cmd::kRefraction, s.refraction},
      {cmd::kFlipHorizontal, s.flipHorizontal},
      {cmd::kFlipVertical, s.flipVertical},
      {cmd::kLabelsWhenZoomedOut, s.labelsWhenZoomedOut},
      {cmd::kShowStars, s.showStars},
      {cmd::kShowDeepSky, s.showDeepSky},
      {cmd::kShowSolarSystem, s.showSolarSystem},
      {cmd::kShowGrid, s.showGrid},
      {cmd::kShowLines, s.showLines},
      {cmd::kShowLabels, s.showLabels},
      {cmd::kScopeShowPosition, s.scopeShowPosition},
      {cmd::kScopeShowCoordinates, s.scopeShowCoordinates},
      {cmd::kTelescopeControl, s.scopeControlPanel},
      {cmd::kTrackTelescope, s.trackTelescope},
  };
  // Any nonzero flag counts as on, so a stored 2 shows a check.
  for (const auto& [id, flag] : singles) check(id, flag != 0);

  // 5. Orbit entries need the planetary terms.
  if (!in.planetaryTermsPresent) {
    // Without the planetary terms the five orbit items are greyed and unchecked with their texts
    // restored; the lock rule below may still check the Comet/Asteroid lock.
    item(cmd::kLockOrbit) = {false, false, std::string(kCometAsteroidMenuText)};
    item(cmd::kCentreOnOrbit) = {false, false, std::string(kCometAsteroidMenuText)};
    item(cmd::kDefineOrbits) = {false, false, std::string(kDefineOrbitsMenuText)};
    item(cmd::kLoadOrbits) = {false, false, std::string(kLoadOrbitsMenuText)};
    item(cmd::kSaveOrbits) = {false, false, std::string(kSaveOrbitsMenuText)};
  }

  // 6. The lock: exactly one item checked, none for a value no item shows.
  for (int id = cmd::kLockRaDec; id <= cmd::kLockPluto; ++id) check(id, false);
  // The loop above unchecks every id from kLockRaDec to kLockPluto; the orbit lock is cleared here
  // separately.
  check(cmd::kLockOrbit, false);
  // Modes 0 to 3 check one fixed item; any other mode except 4 leaves every lock item unchecked.
  switch (s.lockMode) {
    case 0:
      check(cmd::kLockRaDec, true);
      break;
    case 1:
      check(cmd::kLockAzAlt, true);
      break;
    case 2:
      check(cmd::kLockSun, true);
      break;
    case 3:
      check(cmd::kLockMoon, true);
      break;
    case 4:
      // Object 0..7 counts up from kLockMercury, so lockObject 2 checks kLockMercury + 2; 10..59
      // check the Comet/Asteroid lock; 8, 9 and values above 59 check nothing.
      if (s.lockObject <= 7)
        check(cmd::kLockMercury + s.lockObject, true);
      else if (s.lockObject >= 10 && s.lockObject <= 59)
        check(cmd::kLockOrbit, true);
      break;
    default:
      break;
  }

  // 7. High Accuracy and the options it carries.
  const bool highInEffect = in.planetaryTermsPresent && s.highAccuracy == 1;
  item(cmd::kHighAccuracy) = {in.planetaryTermsPresent, highInEffect,
                              std::string(kHighAccuracyMenuText)};
  const std::pair<int, std::string_view> options[] = {{cmd::kNutation, kNutationMenuText},
                                                      {cmd::kAberration, kAberrationMenuText},
                                                      {cmd::kLightTime, kLightTimeMenuText}};
  // The three options keep the checks the single marks gave them but are greyed unless High
  // Accuracy is in effect.
  for (const auto& [id, text] : options) {
    item(id).enabled = highInEffect;
    item(id).text = text;
  }

  // 8. Telescope items by connection state.
  struct TelescopeRow {
    int id;
    std::string_view text;
    // Indexed by the telescope mode, so the column order matches telescopeMode 0..3.
    bool enabled[4];  // nothing, LX200, encoder interface, INDI mount
  };
  static constexpr TelescopeRow kTelescopeRows[] = {
      {cmd::kEnableLx200, "Enable Meade LX200", {true, true, false, false}},
      {cmd::kEnableEncoder, "Enable/Align Encoder Interface", {true, false, true, false}},
      {cmd::kConnectIndi, "Connect to INDI Server...", {true, false, false, true}},
      {cmd::kTelescopeControl, "LX200 Control", {true, true, false, true}},
      {cmd::kSetScopeTime, "Set LX200 Time", {false, true, false, false}},
      {cmd::kSetScopeLocation, "Set LX200 Geographic Location", {false, true, false, false}},
      {cmd::kGeneralSettings, "General Settings...", {true, false, false, false}},
      {cmd::kEncoderSettings, "Encoder Interface Settings...", {true, false, false, false}},
      {cmd::kSetEncoderResolution, "Set Encoder Interface Resolution", {true, false, false, false}},
  };
  // A mode outside 1..3, such as 7, falls back to column 0, so the index always stays within the
  // four columns.
  const int mode = in.telescopeMode >= 1 && in.telescopeMode <= 3 ? in.telescopeMode : 0;
  for (const TelescopeRow& row : kTelescopeRows) {
    item(row.id).text = row.text;
    item(row.id).enabled = row.enabled[mode];
  }
  // Only the LX200 and encoder items take a check; INDI mode changes two texts instead.
  check(cmd::kEnableLx200, mode == 1);
  check(cmd::kEnableEncoder, mode == 2);
  if (mode == 3) {
    item(cmd::kConnectIndi).text = "Disconnect INDI Server";
    item(cmd::kTelescopeControl).text = "Telescope Control";
  }

  // The step line (an information line; choosing it does nothing).
  item(cmd::kCurrentStep).text = StepMenuText(s);
  m.stepStatusText = StepStatusText(s);

  // Commands of subsystems the program does not have are greyed.
  for (const SubsystemRow& row : kSubsystemRows) {
    // The subsystem's underlying value, 0..5, indexes the six-element availability array.
    if (in.available[static_cast<std::size_t>(row.subsystem)]) continue;
    for (int id : row.ids) {
      // find, not operator[], so greying never adds an id that is not in the menu.
      auto it = m.items.find(id);
      if (it != m.items.end()) it->second.enabled = false;
    }
  }
  return m;
}

}  // namespace cv
