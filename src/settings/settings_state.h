// The process-wide settings state: the live record, its undo copy, the
// changed flag behind the exit prompt, and the path of the current settings
// file; with the operations of the settings commands and the start-up search
// for the settings file. What only the main window can do (message boxes, menu
// items, redrawing) is asked of a SettingsHost.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "settings/chart_look.h"
#include "settings/settings.h"

namespace cv {

struct SettingsState {
  Settings settings;             // the live configuration
  Settings undoSettings;         // the record before the last undoable command
  bool undoAvailable = false;
  bool settingsChanged = false;  // differs from what was last loaded or saved
  // Full path of the current settings file, as used to open it. The caption
  // shows it lower-cased (SettingsPathForCaption); the file itself is always
  // opened by its real name, since file names are case-sensitive here.
  std::string settingsPath;
  // The chart's look, kept in its own file beside the settings file
  // (settings/chart_look.h): read with the settings, written when they are
  // saved.
  ChartLook look = ChartLook::kClassic;
};

// Message texts (lines joined with CR LF); shown captioned "CVA Error" with the
// exclamation icon.
inline constexpr std::string_view kSettingsFatalText =
    "Configuration file could not\r\nbe found or is incompatible!\r\nCVA cannot be used.";
inline constexpr std::string_view kSettingsNotLoadedText =
    "Configuration file could not\r\nbe found or is incompatible!\r\nCVA settings have not changed.";
inline constexpr std::string_view kSettingsSaveFailedText =
    "Configuration file could not\r\nbe saved due to a disk error!";

// What the main window does for the settings operations.
class SettingsHost {
 public:
  virtual ~SettingsHost() = default;
  // Message box, caption "CVA Error", exclamation icon, OK.
  virtual void ShowError(std::string_view text) = 0;
  // The same message box; after OK the program ends (exit code 0).
  virtual void ShowFatalError(std::string_view text) = 0;
  // Enables or greys the Undo menu item (command 150).
  virtual void EnableUndo(bool enabled) = 0;
  // After Undo put back the earlier record: refresh the six display buttons
  // and all menu states, request a full recomputation and redraw the chart.
  virtual void SettingsRestored() = 0;
};

// Before an undoable command changes anything: keeps a copy of the live
// record for Undo and enables the Undo menu item.
void SaveUndo(SettingsState& state, SettingsHost& host);

// Command 150: puts the copy back (the whole record, so exactly the last
// undoable command is taken back) and greys the menu item. The changed flag is
// left alone. Returns false, doing nothing, when no undo copy is held.
bool Undo(SettingsState& state, SettingsHost& host);

// Called by the commands that change a setting; drives the exit prompt.
void MarkSettingsChanged(SettingsState& state);

// Every field of the live record at its default.
void SetDefaultSettings(SettingsState& state);

// Command 102: writes the live record to settingsPath. Success clears the
// changed flag; failure shows kSettingsSaveFailedText and leaves it.
bool SaveCommand(SettingsState& state, SettingsHost& host);

// Command 103 after the file-save dialog: writes to `chosen` (expanded against
// `currentDir`). Success clears the changed flag and makes it the current file
// (the caller rebuilds the caption); failure shows the save message and keeps
// settingsPath.
bool SaveAsCommand(SettingsState& state, std::string_view chosen, const std::filesystem::path& currentDir,
                   SettingsHost& host);

// Command 104 after the file-open dialog: loads `chosen`. Success makes it the
// current file; the caller then runs ApplyLoadedSettings. Failure shows
// kSettingsNotLoadedText and changes nothing.
bool OpenCommand(SettingsState& state, std::string_view chosen, const std::filesystem::path& currentDir,
                 SettingsHost& host);

// Command 243: reloads settingsPath; on success the caller runs
// ApplyLoadedSettings; on failure the Open message is shown, nothing changes.
bool RevertCommand(SettingsState& state, SettingsHost& host);

// The part of ApplyLoadedSettings that is settings state: clears the changed
// flag and the undo copy (and greys Undo).
void ResetSettingsFlags(SettingsState& state, SettingsHost& host);

// Start-up: finds and loads the settings file.
//   argv        the program's argument list as the process got it; argv[0]
//               (the program) is skipped, argv[1], when present, names the
//               settings file to use instead of CVA.CFG
//   currentDir  the directory relative names are expanded against
// Without an argument and without a loadable CVA.CFG, the defaults are
// installed, set to follow the system clock, and saved to CVA.CFG through the Save command (a failure shows its
// message and start-up goes on). With an argument that does not load, the
// fatal message is shown and false is returned: the program must end.
bool FindSettingsFile(SettingsState& state, const std::filesystem::path& currentDir,
                      std::span<const std::string> argv, SettingsHost& host);

// `name` made absolute against `currentDir` (if relative) and normalised.
std::string ExpandSettingsPath(std::string_view name, const std::filesystem::path& currentDir);

// Lower-cases ASCII and the letters of Latin-1, Latin Extended-A, Greek and
// Cyrillic in UTF-8 text, the same in every locale; other bytes (including
// malformed UTF-8) are kept as they are.
std::string LowerCaseText(std::string_view utf8);

// settingsPath as the window caption shows it: lower-cased.
std::string SettingsPathForCaption(const SettingsState& state);

}  // namespace cv
