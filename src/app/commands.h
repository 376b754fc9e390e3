// The program's commands as plain code: one dispatch by command id over the
// live settings and the chart state. A command that changes settings follows
// one pattern: SaveUndo, the change, the menu state when a menu-visible flag
// changed, MarkSettingsChanged, then the redraw its row asks for (some redraw
// only when the change can show, e.g. a grid option only while the grid is
// shown). What only the window can do (drawing, message boxes, beeps, the
// dialogs, other subsystems) is asked of the CommandHost.
//
// Commands whose work belongs to another subsystem (settings dialogs, centre
// lists, information dialogs, printing, telescope) are routed to the host; the
// host reports whether that subsystem is present, and the menu state greys
// their items while it is not.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/menu_state.h"
#include "app/time_control.h"
#include "chart/render_chart.h"
#include "settings/settings_state.h"

namespace cv {

// The list dialogs of the program (resource names), each a list of names
// with one choice (ListSelectDialog).
enum class ListDialogKind {
  kCometAsteroid,  // COMETASTEROID
  kByCityTown,     // BYCITYTOWN
};

// File dialogs: settings files (*.cfg) and orbit files (*.orb).
enum class FileDialogKind {
  kSettingsOpen,  // CONFIGOPEN
  kSettingsSave,  // CONFIGSAVE
  kOrbitLoad,     // ORBITLOAD
  kOrbitSave,     // ORBITSAVE
};

// A position chosen in a centre-on list or the database search.
struct CentreTarget {
  double raHours = 0;
  double decDeg = 0;
  bool centreMark = true;  // draw the target marker at the centre
  // A moving object found by name, placed for the chart's time instead of
  // raHours/decDeg: 0 the Sun, 1 the Moon, 2 planet `bodyNumber` (0 Mercury
  // .. 7 Pluto), 3 comet/asteroid entry `bodyNumber` (1..50); -1 none.
  int body = -1;
  int bodyNumber = 0;
};

class CommandHost : public SettingsHost, public TimeHost {
 public:
  // --- window state refreshes
  virtual void ApplyMenuState(const MenuState& menu) = 0;
  // The six display buttons from the show flags.
  virtual void SyncDisplayButtons() = 0;
  // The time-step text of the panel (menu item 176 comes with the menu state).
  virtual void ShowStepText(std::string_view text) = 0;
  // Rewrites the local and universal date/time fields (after AM/PM / 24 Hour).
  virtual void RefreshDateTimeFields() = 0;
  virtual void RefreshLocationFields() = 0;
  virtual void RefreshScrollBars() = 0;
  // Re-creates or drops the off-screen chart image after continuousDrawing
  // changed.
  virtual void RecreateOffscreenImage() = 0;
  // The caption after the settings file changed (Save As, Open).
  virtual void RebuildCaption() = 0;
  // Re-tests whether the image viewer can be used.
  virtual void RecheckImageViewer() = 0;
  // Gives the keyboard focus back to the main window (after a panel button).
  virtual void FocusMainWindow() = 0;
  // Command 100: closes the main window (its close query runs).
  virtual void CloseMainWindow() = 0;
  // A message box with `caption`, the exclamation icon and OK.
  virtual void ShowMessage(std::string_view caption, std::string_view text) = 0;

  // --- dialogs
  // ListSelectDialog: the chosen name, or nothing on Cancel. `initial` is
  // offered as the first choice.
  virtual std::optional<std::string> ChooseFromList(ListDialogKind kind,
                                                    const std::vector<std::string>& names,
                                                    std::string_view initial) = 0;
  // A file-open or file-save dialog: the chosen path, or nothing on Cancel.
  virtual std::optional<std::string> ChooseFile(FileDialogKind kind) = 0;

  // --- other subsystems
  virtual bool SubsystemAvailable(Subsystem s) = 0;
  // 0 nothing enabled, 1 LX200, 2 encoder interface.
  virtual int TelescopeMode() = 0;
  // Runs the subsystem's part of a command: for a settings dialog, the dialog
  // on a copy, and on OK SaveUndo, the values stored and the changed mark;
  // returns true when something was stored (then the command does the rest of
  // its row: menus, trails, redraw). Information, printing and telescope
  // commands do their whole work here (the return value is ignored).
  virtual bool RunSubsystemCommand(Subsystem s, int commandId) = 0;
  // Define Orbits: edits a copy of orbit entry `entryNumber` (1..50) in the
  // orbit dialog; true on OK.
  virtual bool EditOrbitEntry(int entryNumber, OrbitEntry& entry) = 0;
  // Centre on constellation, bright star, Messier object, database search:
  // the chosen position, or nothing (Cancel, no match).
  virtual std::optional<CentreTarget> ChooseCentreTarget(int commandId) = 0;
};

// The state the commands work on, owned by the main window.
struct CommandContext {
  CommandContext(SettingsState& s, ChartState& c, TimerState& t) : state(s), chart(c), timer(t) {}

  SettingsState& state;
  ChartState& chart;
  TimerState& timer;
  const BodyEngine* engine = nullptr;  // null: body positions cannot be computed
  bool planetaryTermsPresent = false;
  std::string locationFile;          // LOCATION.CVA, full path expanded at start-up
  std::filesystem::path currentDir;  // relative file names expand against it
};

// Runs command `id` (menu item or accelerator). Ids without a handler do
// nothing; a command whose subsystem is missing only beeps. Returns true when
// the id was handled.
bool OnCommand(int id, CommandContext& ctx, CommandHost& host);

// A status panel button (178..182, 197 display buttons with their new check
// state; 194 "+", 195 "-").
void OnPanelButton(int buttonId, bool checked, CommandContext& ctx, CommandHost& host);

// The menu state of the current context, applied through the host; also
// refreshes the panel's step text.
void RefreshMenuState(CommandContext& ctx, CommandHost& host);

// After Open, Revert, Set Defaults and Load Orbits: clears all trails and the
// changed flag, drops the undo copy, requests a full recomputation, refreshes
// menus, caption, off-screen image, redraws (through the clock-update path
// when on the system clock with the az/alt lock), re-tests the image viewer,
// and refreshes the step text, location fields and display buttons.
void ApplyLoadedSettings(CommandContext& ctx, CommandHost& host);

// Centres the chart on the horizon point (degrees) at the current time and
// place: SaveUndo, centreRa/centreDec rounded, redraw with the centre marker.
void CentreOnHorizon(double azimuthDeg, double altitudeDeg, CommandContext& ctx, CommandHost& host);

// Centres on planet k (0 Mercury .. 7 Pluto), computing its place first when
// stale; centre marker.
void CentreOnPlanet(int planet, CommandContext& ctx, CommandHost& host);

// Locks the chart centre on planet k (0..7) or orbit entry (lockObject 10..59).
void LockOnBody(int lockObject, CommandContext& ctx, CommandHost& host);

// The names of the enabled orbit entries in entry order (Lock On / Centre On
// Comet/Asteroid), and the first enabled entry (1..50) named exactly `name`,
// or 0.
std::vector<std::string> EnabledOrbitNames(const Settings& s);
int FindEnabledOrbit(const Settings& s, std::string_view name);

}  // namespace cv
