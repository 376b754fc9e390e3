// The menu's check marks, grey states and variable texts, derived afresh from
// the settings, the undo flag, the data files present, the telescope
// connection and which other subsystems the program has. The menu keeps no
// state of its own: the window applies the record UpdateMenuState returns.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace cv {

// Subsystems outside the program's core that some commands need. While one
// is not part of the program, its commands are greyed.
enum class Subsystem : int {
  kSettingsDialogs =
      0,         // the dialogs that edit settings (time, field, colours, orbits, chart setup...)
  kCentreLists,  // centre on constellation / bright star / Messier, database search
  kInfoDialogs,  // Sun and Moon Data, Julian Date, About, credits
  kImageViewer,  // Show Images Setup
  kPrinting,     // Print Chart, Printer Setup
  kTelescope,    // LX200 and encoder interface
};
inline constexpr std::size_t kSubsystemCount = 6;
using SubsystemAvailability = std::array<bool, kSubsystemCount>;

// True, with the subsystem in `out`, when the command needs one.
bool CommandSubsystem(int commandId, Subsystem& out);

struct MenuItemState {
  bool enabled = true;
  bool checked = false;
  std::string text;  // empty: the item keeps its resource text
};

struct MenuState {
  // Every command id of the menu (not the panel buttons), including the
  // information line 176.
  std::map<int, MenuItemState> items;
  // The time-step text of the status panel ("1 day", "(Manual)").
  std::string stepStatusText;

  // The item of `id`; a disabled, unchecked item for ids not in the menu.
  const MenuItemState& Item(int id) const;
};

// What the menu state is derived from.
struct MenuInputs {
  const Settings& settings;
  bool undoAvailable = false;
  bool planetaryTermsPresent = false;
  int telescopeMode = 0;  // 0 nothing enabled, 1 LX200, 2 encoder interface, 3 INDI mount
  bool modernLook = false;
  SubsystemAvailability available{};
};

// The whole menu state, in the order of the rules: Undo, Start/Stop, the
// two-way choices, single check marks, the comet/asteroid items, the lock,
// High Accuracy and its three options, the telescope items; then the greying
// of every command whose subsystem is missing. Safe on any settings values.
MenuState UpdateMenuState(const MenuInputs& in);

// Menu texts the state sets (shown as stored: "&" marks the underlined letter,
// a tab separates the accelerator).
inline constexpr std::string_view kUndoMenuText = "Undo\tAlt+BkSp";
inline constexpr std::string_view kStartMenuText = "Start";
inline constexpr std::string_view kStopMenuText = "Stop\tEsc";
inline constexpr std::string_view kUseSystemTimeMenuText = "&Use System Time";
inline constexpr std::string_view kCometAsteroidMenuText = "Comet/Asteroid...";
inline constexpr std::string_view kDefineOrbitsMenuText = "Define Orbits...";
inline constexpr std::string_view kLoadOrbitsMenuText = "Load Orbits...";
inline constexpr std::string_view kSaveOrbitsMenuText = "Save Orbits...";
inline constexpr std::string_view kHighAccuracyMenuText = "High Accuracy Calculations";
inline constexpr std::string_view kNutationMenuText = "Nutation";
inline constexpr std::string_view kAberrationMenuText = "Aberration";
inline constexpr std::string_view kLightTimeMenuText = "Light Travel Time";

}  // namespace cv
