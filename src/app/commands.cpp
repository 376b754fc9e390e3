/*
 * Turns menu commands and panel buttons into changes of the shared settings and chart state.
 * OnCommand first refuses a command whose subsystem is unavailable. It then offers the id to the
 * file, time, animation and centre handlers, then to the switch, choice and zoom tables and its
 * own cases. Any remaining routed id goes to the host's subsystem. Most changes keep one order:
 * SaveUndo before the change, then menu refresh, the changed mark and a redraw picked by the row's
 * After value. Body places are cached in the chart and recomputed only when marked stale.
 */
#include "app/commands.h"

#include <algorithm>
#include <cmath>

#include "app/city_command.h"
#include "app/orbit_commands.h"
#include "astro/coordinates.h"
#include "astro/time_scales.h"
#include "chart/colours.h"
#include "chart/trails.h"
#include "common/command_ids.h"
#include "settings/engine_options.h"
#include "clock/site_clock.h"

namespace cv {

namespace {

using Flag = std::uint8_t Settings::*;

// The second argument asks the paint to show the centre marker; RedrawWithMarker is used after
// centring.
void Redraw(CommandHost& host) { host.PaintChart(DrawingMode::kRedraw, false); }
void RedrawWithMarker(CommandHost& host) { host.PaintChart(DrawingMode::kRedraw, true); }

// Any nonzero value becomes 0 and zero becomes 1, so a stored 2 toggles to 0.
void Toggle(std::uint8_t& flag) { flag = flag != 0 ? 0 : 1; }

// What a switch command does after its change.
enum class After {
  kRecomputeRedraw,
  kSyncButtonsRedraw,
  kRedraw,
  // The conditional kinds redraw only when the layer the changed flag affects is shown.
  kRedrawIfGrid,
  kRedrawIfLines,
  kRedrawIfLabels,
  kRedrawIfLabelsAndGrid,
};

struct SwitchRow {
  int id;
  // A pointer to a byte member of Settings, written through st.*field.
  Flag field;
  After after;
};

// OnCommand scans these rows by id; each row toggles its flag and then runs its After step.
constexpr SwitchRow kSwitches[] = {
    {cmd::kHighAccuracy, &Settings::highAccuracy, After::kRecomputeRedraw},
    {cmd::kPrecessToDisplay, &Settings::precessToDisplay, After::kRecomputeRedraw},
    {cmd::kNutation, &Settings::nutation, After::kRecomputeRedraw},
    {cmd::kAberration, &Settings::aberration, After::kRecomputeRedraw},
    {cmd::kLightTime, &Settings::lightTime, After::kRecomputeRedraw},
    {cmd::kParallax, &Settings::parallax, After::kRecomputeRedraw},
    {cmd::kRefraction, &Settings::refraction, After::kRecomputeRedraw},
    {cmd::kShowStars, &Settings::showStars, After::kSyncButtonsRedraw},
    {cmd::kShowDeepSky, &Settings::showDeepSky, After::kSyncButtonsRedraw},
    {cmd::kShowGrid, &Settings::showGrid, After::kSyncButtonsRedraw},
    {cmd::kShowLines, &Settings::showLines, After::kSyncButtonsRedraw},
    {cmd::kShowLabels, &Settings::showLabels, After::kSyncButtonsRedraw},
    {cmd::kLineConstellations, &Settings::lineConstellations, After::kRedrawIfLines},
    {cmd::kLineBoundaries, &Settings::lineBoundaries, After::kRedrawIfLines},
    {cmd::kLineEcliptic, &Settings::lineEcliptic, After::kRedrawIfLines},
    {cmd::kLineHorizon, &Settings::lineHorizon, After::kRedrawIfLines},
    {cmd::kPointZenith, &Settings::pointZenith, After::kRedrawIfLines},
    {cmd::kPointPoles, &Settings::pointPoles, After::kRedrawIfLines},
    {cmd::kLabelConstellations, &Settings::labelConstellations, After::kRedrawIfLabels},
    {cmd::kLabelBrightStars, &Settings::labelBrightStars, After::kRedrawIfLabels},
    {cmd::kLabelSolarSystem, &Settings::labelSolarSystem, After::kRedrawIfLabels},
    {cmd::kLabelMessier, &Settings::labelMessier, After::kRedrawIfLabels},
    {cmd::kLabelHorizon, &Settings::labelHorizon, After::kRedrawIfLabels},
    {cmd::kLabelEcliptic, &Settings::labelEcliptic, After::kRedrawIfLabels},
    {cmd::kLabelGrid, &Settings::labelGrid, After::kRedrawIfLabelsAndGrid},
    {cmd::kLabelsWhenZoomedOut, &Settings::labelsWhenZoomedOut, After::kRedrawIfLabels},
    {cmd::kFlipHorizontal, &Settings::flipHorizontal, After::kRedraw},
    {cmd::kFlipVertical, &Settings::flipVertical, After::kRedraw},
};

// Two-way choices: the command sets the field to a value.
struct ChoiceRow {
  int id;
  Flag field;
  std::uint8_t value;
  After after;
};

// Both rows write fineGrid, so choosing the grid already in use still saves undo and marks the
// settings changed.
constexpr ChoiceRow kChoices[] = {
    {cmd::kCoarseGrid, &Settings::fineGrid, 0, After::kRedrawIfGrid},
    {cmd::kFineGrid, &Settings::fineGrid, 1, After::kRedrawIfGrid},
};

struct ZoomRow {
  int id;
  double field;
};
constexpr ZoomRow kZooms[] = {{cmd::kZoomInFull, 2},
                              {cmd::kZoomTo15, 15},
                              {cmd::kZoomTo45, 45},
                              {cmd::kZoomTo90, 90},
                              {cmd::kZoomOutFull, 180}};

// Reads the settings after the change. kRedrawIfLines, for instance, redraws only if lines are
// shown once the switch has flipped.
void FinishSwitch(After after, CommandContext& ctx, CommandHost& host) {
  const Settings& s = ctx.state.settings;
  switch (after) {
    case After::kRecomputeRedraw:
      ctx.chart.recomputeNeeded = true;
      Redraw(host);
      break;
    case After::kSyncButtonsRedraw:
      host.SyncDisplayButtons();
      Redraw(host);
      break;
    case After::kRedraw:
      Redraw(host);
      break;
    case After::kRedrawIfGrid:
      if (s.showGrid) Redraw(host);
      break;
    case After::kRedrawIfLines:
      if (s.showLines) Redraw(host);
      break;
    case After::kRedrawIfLabels:
      if (s.showLabels) Redraw(host);
      break;
    case After::kRedrawIfLabelsAndGrid:
      if (s.showLabels && s.showGrid) Redraw(host);
      break;
  }
}

// Undo copy, the change, menus, changed mark: the common head of a command.
template <typename Change>
void Undoable(CommandContext& ctx, CommandHost& host, Change&& change) {
  // The undo copy is taken before the change so that undo returns to the earlier values. Menus are
  // refreshed after it so check marks show the new ones.
  SaveUndo(ctx.state, host);
  change(ctx.state.settings);
  RefreshMenuState(ctx, host);
  MarkSettingsChanged(ctx.state);
}

// The local civil time the chart shows: the stored time, or the clock.
DateTime CurrentLocalTime(const Settings& s, CommandHost& host) {
  // manualTime nonzero means the chart shows the stored time; otherwise it follows the site clock.
  return s.manualTime != 0 ? StoredTime(s) : SiteClockTime(s, host);
}

DateTime CurrentUniversalTime(const Settings& s, CommandHost& host) {
  return SiteLocalToUniversal(s, CurrentLocalTime(s, host));
}

// Which body a centre or place request means.
enum class Body { kSun, kMoon, kPlanet, kOrbit };

// The body's place, computed for the current time when stale. False when it
// has none (no engine, an orbit entry without a usable place).
bool CurrentPlace(Body body, int index, CommandContext& ctx, CommandHost& host, BodyPlace*& out) {
  // out is written only on success; on any false return it is left as passed.
  BodyPositionCache& cache = ctx.chart.bodies;
  BodyPlace* place = nullptr;
  switch (body) {
    case Body::kSun:
      place = &cache.sun;
      break;
    case Body::kMoon:
      place = &cache.moon;
      break;
    case Body::kPlanet:
      // Planets are numbered from 0, while orbit entries count from 1: entry 1 is cache.orbits[0].
      if (index < 0 || index >= static_cast<int>(kPlanetCount)) return false;
      place = &cache.planets[static_cast<std::size_t>(index)];
      break;
    case Body::kOrbit:
      if (index < 1 || index > static_cast<int>(kOrbitCount)) return false;
      place = &cache.orbits[static_cast<std::size_t>(index - 1)];
      break;
  }
  // Only a stale entry is recomputed, for the current universal time. Without an engine it stays
  // stale and the request fails.
  if (place->stale) {
    if (!ctx.engine) return false;
    const Settings& s = ctx.state.settings;
    const BodyQuery q = BodyQueryFrom(s, CurrentUniversalTime(s, host));
    BodyPlace fresh;
    bool ok = false;
    switch (body) {
      case Body::kSun:
        ok = ComputeSunPlace(fresh, q, *ctx.engine);
        break;
      case Body::kMoon:
        ok = ComputeMoonPlace(fresh, q, *ctx.engine);
        break;
      case Body::kPlanet:
        ok = ComputePlanetPlace(fresh, index, q, *ctx.engine);
        break;
      case Body::kOrbit:
        // An orbit place also needs the planetary terms; without them the computation is skipped
        // and ok stays false.
        ok = ctx.planetaryTermsPresent && ComputeOrbitPlace(fresh, index, s.orbits, q, *ctx.engine);
        break;
    }
    // A failed computation leaves the cached place untouched and still stale.
    if (!ok) return false;
    fresh.valid = true;
    fresh.stale = false;
    *place = fresh;
  }
  // Even a fresh or cached place is refused when it is invalid or its coordinates are not finite.
  if (!place->valid || !std::isfinite(place->ra) || !std::isfinite(place->dec)) return false;
  out = place;
  return true;
}

void CentreOnBody(Body body, int index, CommandContext& ctx, CommandHost& host) {
  BodyPlace* place = nullptr;
  // A body without a place only beeps; no undo copy is taken.
  if (!CurrentPlace(body, index, ctx, host, place)) {
    host.Beep();
    return;
  }
  SaveUndo(ctx.state, host);
  SetChartCentre(ctx.state.settings, place->ra, place->dec);
  RedrawWithMarker(host);
}

void ClearBodyTrail(CommandContext& ctx, int slot) { ClearTrail(ctx.chart.trails, slot); }

// Only refreshes menus, which also push the step status text.
void StepDisplay(CommandContext& ctx, CommandHost& host) { RefreshMenuState(ctx, host); }

// Loops until the list is cancelled, so several entries can be edited in one visit. Names are
// rebuilt each pass, so an edited name shows.
void DefineOrbits(CommandContext& ctx, CommandHost& host) {
  Settings& s = ctx.state.settings;
  bool stored = false;
  for (;;) {
    std::vector<std::string> names;
    for (const OrbitEntry& e : s.orbits) names.push_back(e.name.Text());
    const std::optional<std::string> choice =
        host.ChooseFromList(ListDialogKind::kCometAsteroid, names, {});
    if (!choice || choice->empty()) break;
    // std::find takes the first match, so with duplicate names the first entry is always the one
    // edited.
    const auto found = std::find(names.begin(), names.end(), *choice);
    if (found == names.end()) break;
    const int entry = static_cast<int>(found - names.begin()) + 1;
    OrbitEntry copy = s.orbits[static_cast<std::size_t>(entry - 1)];
    // A cancelled edit returns to the list with nothing saved.
    if (!host.EditOrbitEntry(entry, copy)) continue;
    SaveUndo(ctx.state, host);
    std::string name = copy.name.Text();
    // A name of only spaces becomes the default; entry 3 would become "Comet/Asteroid 3".
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    if (name.empty()) copy.name.Set("Comet/Asteroid " + std::to_string(entry));
    s.orbits[static_cast<std::size_t>(entry - 1)] = copy;
    MarkSettingsChanged(ctx.state);
    ctx.chart.bodies.orbits[static_cast<std::size_t>(entry - 1)].stale = true;
    if (copy.enabled == 0) {
      // Orbit entries use trail slots and lock objects from 10 up (entry 1 is 10). Disabling the
      // locked entry therefore releases the lock to mode 0.
      ClearBodyTrail(ctx, entry + 9);
      if (s.lockMode == 4 && s.lockObject == entry + 9) s.lockMode = 0;
    }
    RefreshMenuState(ctx, host);
    stored = true;
  }
  // One redraw after the loop covers every stored edit.
  if (stored) Redraw(host);
}

// What a settings dialog command does after its dialog stored new values.
void AfterSettingsDialog(int id, CommandContext& ctx, CommandHost& host) {
  Settings& s = ctx.state.settings;
  switch (id) {
    // Entering a time switches the chart to manual time and clears trails, since they belong to
    // the old time.
    case cmd::kEnterLocalTime:
    case cmd::kEnterUniversalTime:
      ResetTrails(ctx.chart.trails);
      s.manualTime = 1;
      MarkSettingsChanged(ctx.state);
      ctx.chart.recomputeNeeded = true;
      RefreshMenuState(ctx, host);
      Redraw(host);
      break;
    case cmd::kByLatLong:
      ResetTrails(ctx.chart.trails);
      // Entering coordinates by hand drops the city link, which also lets the daylight-saving
      // toggle work again.
      s.locationByCity = 0;
      s.cityName.Set("");
      MarkSettingsChanged(ctx.state);
      ctx.chart.recomputeNeeded = true;
      ctx.chart.bodies.sun.stale = true;
      ctx.chart.bodies.moon.stale = true;
      RefreshMenuState(ctx, host);
      Redraw(host);
      host.RefreshLocationFields();
      break;
    case cmd::kEnterTimeStep:
      StepDisplay(ctx, host);
      break;
    case cmd::kAnimationSpeed:
      break;
    case cmd::kMaximumTrails:
      if (s.trailsOn) Redraw(host);
      break;
    case cmd::kMagnitudeLimit:
      Redraw(host);
      break;
    case cmd::kObjectSelection:
      if (s.showDeepSky) Redraw(host);
      break;
    case cmd::kPlanets:
      // A hidden planet loses its trail; planet k uses trail slot k.
      for (std::size_t k = 0; k < kPlanetCount; ++k)
        if (s.planetShown[k] == 0) ClearBodyTrail(ctx, static_cast<int>(k));
      if (s.showSolarSystem) Redraw(host);
      break;
    case cmd::kSetColours:
      // Pens and brushes are rebuilt from the new colours at the next paint.
      ctx.chart.colours.gdiObjectsStale = true;
      Redraw(host);
      break;
    case cmd::kFieldSize:
    case cmd::kSetFieldOfView:
      Redraw(host);
      break;
    case cmd::kCentreOnRaDec:
    case cmd::kCentreOnAzAlt:
      RedrawWithMarker(host);
      break;
    default:
      break;
  }
}

// These toggles take no undo copy. An id not listed returns without marking or refreshing
// anything.
void TelescopeToggle(int id, CommandContext& ctx, CommandHost& host) {
  Settings& s = ctx.state.settings;
  switch (id) {
    case cmd::kScopeShowPosition:
      Toggle(s.scopeShowPosition);
      break;
    case cmd::kScopeShowCoordinates:
      Toggle(s.scopeShowCoordinates);
      break;
    case cmd::kTrackTelescope:
      Toggle(s.trackTelescope);
      break;
    case cmd::kTelescopeControl:
      Toggle(s.scopeControlPanel);
      break;
    default:
      return;
  }
  MarkSettingsChanged(ctx.state);
  RefreshMenuState(ctx, host);
}

// Returns false for an id that is not a time command, so OnCommand tries the next handler. The
// cases that break share the tail below.
bool HandleTimeCommand(int id, CommandContext& ctx, CommandHost& host) {
  Settings& s = ctx.state.settings;
  switch (id) {
    case cmd::kUseSystemTime:
      SaveUndo(ctx.state, host);
      ResetTrails(ctx.chart.trails);
      s.manualTime = 0;
      break;
    case cmd::kSetTimeToSystemTime:
      SaveUndo(ctx.state, host);
      ResetTrails(ctx.chart.trails);
      s.manualTime = 1;
      // The clock's current value is frozen as the stored time.
      SetStoredTime(s, SiteClockTime(s, host));
      break;
    case cmd::kDaylightSavings:
      // A listed city's daylight saving follows its zone.
      if (s.locationByCity != 0) {
        host.Beep();
        return true;
      }
      SaveUndo(ctx.state, host);
      Toggle(s.daylightSaving);
      break;
    case cmd::kAmPm:
    case cmd::kClock24h:
      // The clock format changes only how times are shown, so it refreshes the date and time
      // fields and skips recomputing.
      Undoable(ctx, host, [&](Settings& st) { st.clock24h = id == cmd::kClock24h ? 1 : 0; });
      host.RefreshDateTimeFields();
      return true;
    default:
      return false;
  }
  MarkSettingsChanged(ctx.state);
  ctx.chart.recomputeNeeded = true;
  RefreshMenuState(ctx, host);
  Redraw(host);
  return true;
}

bool HandleAnimationCommand(int id, CommandContext& ctx, CommandHost& host) {
  Settings& s = ctx.state.settings;
  switch (id) {
    case cmd::kStart:
      Undoable(ctx, host, [&](Settings& st) {
        // Starting from the live clock first freezes the current clock time, so animation runs on
        // from now.
        if (st.manualTime == 0) SetStoredTime(st, SiteClockTime(st, host));
        st.manualTime = 1;
        ctx.timer.animationTicks = 0;
        st.animating = 1;
      });
      return true;
    case cmd::kStop:
      Undoable(ctx, host, [](Settings& st) { st.animating = 0; });
      return true;
    case cmd::kTimeForward:
    case cmd::kTimeReverse:
      Undoable(ctx, host, [&](Settings& st) { st.timeReverse = id == cmd::kTimeReverse ? 1 : 0; });
      return true;
    case cmd::kStepIncrease:
    case cmd::kStepDecrease: {
      const int delta = id == cmd::kStepIncrease ? 1 : -1;
      // The index is clamped to the table: decreasing at 0 stays at 0. No undo copy is taken.
      s.timeStepIndex =
          static_cast<std::int16_t>(std::clamp(s.timeStepIndex + delta, 0, kTimeStepCount - 1));
      s.manualStepUnit = 0;
      StepDisplay(ctx, host);
      MarkSettingsChanged(ctx.state);
      return true;
    }
    case cmd::kForwardOneStep:
    case cmd::kReverseOneStep:
      StepTime(id == cmd::kForwardOneStep ? 1 : -1, ctx.state, ctx.chart, host, host);
      return true;
    case cmd::kTrailsOn:
      Undoable(ctx, host, [&](Settings& st) {
        Toggle(st.trailsOn);
        ResetTrails(ctx.chart.trails);
      });
      Redraw(host);
      return true;
    case cmd::kHistoryRaDec:
    case cmd::kHistoryAzAlt:
      Undoable(ctx, host, [&](Settings& st) {
        st.historyRaDec = id == cmd::kHistoryRaDec ? 1 : 0;
        ResetTrails(ctx.chart.trails);
      });
      if (s.trailsOn) Redraw(host);
      return true;
    case cmd::kLockRaDec:
    case cmd::kLockAzAlt:
    case cmd::kLockSun:
    case cmd::kLockMoon:
      Undoable(ctx, host, [&](Settings& st) {
        // lockMode is the offset from kLockRaDec, so kLockRaDec gives 0 and the other three follow
        // in id order; LockOnBody uses 4.
        st.lockMode = static_cast<std::uint8_t>(id - cmd::kLockRaDec);
      });
      return true;
    case cmd::kLockOrbit: {
      // Without the planetary terms the command is taken as handled and does nothing.
      if (!ctx.planetaryTermsPresent) return true;
      const std::vector<std::string> names = EnabledOrbitNames(s);
      if (names.empty()) {
        host.Beep();
        return true;
      }
      const std::optional<std::string> choice =
          host.ChooseFromList(ListDialogKind::kCometAsteroid, names, {});
      if (!choice || choice->empty()) return true;
      const int entry = FindEnabledOrbit(s, *choice);
      // Orbit entry 1 locks object 10, while planets lock 0 upward, so the two share one
      // numbering.
      if (entry > 0) LockOnBody(entry + 9, ctx, host);
      return true;
    }
    default:
      if (id >= cmd::kLockMercury && id <= cmd::kLockPluto) {
        LockOnBody(id - cmd::kLockMercury, ctx, host);
        return true;
      }
      return false;
  }
}

bool HandleCentreCommand(int id, CommandContext& ctx, CommandHost& host) {
  if (id == cmd::kCentreOnSun) {
    CentreOnBody(Body::kSun, 0, ctx, host);
  } else if (id == cmd::kCentreOnMoon) {
    CentreOnBody(Body::kMoon, 0, ctx, host);
  } else if (id == cmd::kCentreOnMercury) {
    // Mercury has an id of its own; Venus through Pluto are a range mapped to planet indices 1
    // upward.
    CentreOnPlanet(0, ctx, host);
  } else if (id >= cmd::kCentreOnVenus && id <= cmd::kCentreOnPluto) {
    CentreOnPlanet(id - cmd::kCentreOnVenus + 1, ctx, host);
  } else if (id >= cmd::kCentreNorth && id <= cmd::kCentreNorthWest) {
    // Each compass id is 45 degrees past the previous one on the horizon, so kCentreNorth gives
    // azimuth 0 and the second id after it gives 90.
    CentreOnHorizon(45.0 * (id - cmd::kCentreNorth), 0.0, ctx, host);
  } else if (id == cmd::kCentreZenith) {
    CentreOnHorizon(0.0, 90.0, ctx, host);
  } else if (id == cmd::kCentreOnOrbit) {
    const Settings& s = ctx.state.settings;
    if (!ctx.planetaryTermsPresent) return true;
    const std::vector<std::string> names = EnabledOrbitNames(s);
    if (names.empty()) {
      host.Beep();
      return true;
    }
    const std::optional<std::string> choice =
        host.ChooseFromList(ListDialogKind::kCometAsteroid, names, {});
    if (!choice || choice->empty()) return true;
    const int entry = FindEnabledOrbit(s, *choice);
    if (entry > 0) CentreOnBody(Body::kOrbit, entry, ctx, host);
  } else if (id == cmd::kCentreOnConstellation || id == cmd::kCentreOnBrightStar ||
             id == cmd::kCentreOnMessier || id == cmd::kDatabaseSearch) {
    const std::optional<CentreTarget> target = host.ChooseCentreTarget(id);
    if (!target) return true;
    // Values 0 to 3 map in order onto Sun, Moon, planet and orbit entry. Any other target is
    // centred on its own coordinates below.
    if (target->body >= 0 && target->body <= 3) {
      CentreOnBody(static_cast<Body>(target->body), target->bodyNumber, ctx, host);
      return true;
    }
    SaveUndo(ctx.state, host);
    SetChartCentre(ctx.state.settings, target->raHours, target->decDeg);
    host.PaintChart(DrawingMode::kRedraw, target->centreMark);
  } else {
    return false;
  }
  return true;
}

bool HandleFileCommand(int id, CommandContext& ctx, CommandHost& host) {
  switch (id) {
    case cmd::kExit:
      host.CloseMainWindow();
      return true;
    case cmd::kSave:
      SaveCommand(ctx.state, host);
      return true;
    case cmd::kSaveAs: {
      const std::optional<std::string> chosen = host.ChooseFile(FileDialogKind::kSettingsSave);
      // The caption changes only when the save succeeded.
      if (chosen && SaveAsCommand(ctx.state, *chosen, ctx.currentDir, host)) host.RebuildCaption();
      return true;
    }
    case cmd::kOpen: {
      const std::optional<std::string> chosen = host.ChooseFile(FileDialogKind::kSettingsOpen);
      if (chosen && OpenCommand(ctx.state, *chosen, ctx.currentDir, host))
        ApplyLoadedSettings(ctx, host);
      return true;
    }
    case cmd::kRevert:
      if (RevertCommand(ctx.state, host)) ApplyLoadedSettings(ctx, host);
      return true;
    case cmd::kSetDefaults:
      SetDefaultSettings(ctx.state);
      ApplyLoadedSettings(ctx, host);
      return true;
    case cmd::kLoadOrbits:
      if (ctx.planetaryTermsPresent) LoadOrbitsCommand(ctx, host);
      return true;
    case cmd::kSaveOrbits:
      if (ctx.planetaryTermsPresent) SaveOrbitsCommand(ctx, host);
      return true;
    case cmd::kUndo:
      // After an undo any setting may differ, so every body place is marked stale and all views
      // are refreshed.
      if (Undo(ctx.state, host)) {
        host.SyncDisplayButtons();
        RefreshMenuState(ctx, host);
        ctx.chart.recomputeNeeded = true;
        ctx.chart.bodies.MarkAllStale();
        Redraw(host);
        host.RefreshLocationFields();
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

// Collects settings, look, undo and telescope state, and the availability of each subsystem by
// index. It then computes the menu state and hands it and its step text to the host.
void RefreshMenuState(CommandContext& ctx, CommandHost& host) {
  MenuInputs in{ctx.state.settings};
  in.modernLook = ctx.state.look == ChartLook::kModern;
  in.undoAvailable = ctx.state.undoAvailable;
  in.planetaryTermsPresent = ctx.planetaryTermsPresent;
  in.telescopeMode = host.TelescopeMode();
  for (std::size_t i = 0; i < kSubsystemCount; ++i)
    in.available[i] = host.SubsystemAvailable(static_cast<Subsystem>(i));
  const MenuState menu = UpdateMenuState(in);
  host.ApplyMenuState(menu);
  host.ShowStepText(menu.stepStatusText);
}

// Run after settings are replaced wholesale. The offscreen image is rebuilt before painting.
void ApplyLoadedSettings(CommandContext& ctx, CommandHost& host) {
  const Settings& s = ctx.state.settings;
  ctx.chart.look = ctx.state.look;
  ResetTrails(ctx.chart.trails);
  ResetSettingsFlags(ctx.state, host);
  ctx.chart.recomputeNeeded = true;
  ctx.chart.bodies.MarkAllStale();
  RefreshMenuState(ctx, host);
  host.RebuildCaption();
  host.RecreateOffscreenImage();
  // A live clock with lockMode 1 paints in clock-update mode; any other case gets a plain redraw.
  if (s.manualTime == 0 && s.lockMode == 1)
    host.PaintChart(DrawingMode::kClockUpdate, false);
  else
    Redraw(host);
  host.RecheckImageViewer();
  host.RefreshLocationFields();
  host.SyncDisplayButtons();
}

void CentreOnHorizon(double azimuthDeg, double altitudeDeg, CommandContext& ctx,
                     CommandHost& host) {
  Settings& s = ctx.state.settings;
  const DateTime ut = CurrentUniversalTime(s, host);
  const EquatorialCoords eq = HorizontalToEquatorial(azimuthDeg, altitudeDeg, ut, s.latitude,
                                                     s.longitude, HorizonOptionsFrom(s));
  SaveUndo(ctx.state, host);
  SetChartCentre(s, eq.ra, eq.dec);
  RedrawWithMarker(host);
}

void CentreOnPlanet(int planet, CommandContext& ctx, CommandHost& host) {
  CentreOnBody(Body::kPlanet, planet, ctx, host);
}

void LockOnBody(int lockObject, CommandContext& ctx, CommandHost& host) {
  Undoable(ctx, host, [&](Settings& s) {
    s.lockMode = 4;
    // The lock object is clamped into a byte, 0..255.
    s.lockObject = static_cast<std::uint8_t>(std::clamp(lockObject, 0, 255));
  });
}

std::vector<std::string> EnabledOrbitNames(const Settings& s) {
  std::vector<std::string> names;
  for (const OrbitEntry& e : s.orbits)
    if (e.enabled != 0) names.push_back(e.name.Text());
  return names;
}

// Returns a 1-based index into all orbit entries, not into the enabled list, or 0 when no enabled
// entry has that name.
int FindEnabledOrbit(const Settings& s, std::string_view name) {
  for (std::size_t k = 0; k < s.orbits.size(); ++k)
    if (s.orbits[k].enabled != 0 && s.orbits[k].name.Text() == name) return static_cast<int>(k) + 1;
  return 0;
}

// Returns true for a handled id, including one refused with a beep; false means the id is unknown.
bool OnCommand(int id, CommandContext& ctx, CommandHost& host) {
  Settings& s = ctx.state.settings;
  Subsystem subsystem;
  const bool routed = CommandSubsystem(id, subsystem);
  if (routed && !host.SubsystemAvailable(subsystem)) {
    host.Beep();
    return true;
  }

  // The first handler that claims the id ends the search, so an id handled there never reaches the
  // tables below.
  if (HandleFileCommand(id, ctx, host) || HandleTimeCommand(id, ctx, host) ||
      HandleAnimationCommand(id, ctx, host) || HandleCentreCommand(id, ctx, host))
    return true;

  for (const SwitchRow& row : kSwitches) {
    if (row.id != id) continue;
    // Greyed items: High Accuracy without the planetary terms, its three
    // options while it is not in effect.
    if (id == cmd::kHighAccuracy && !ctx.planetaryTermsPresent) return true;
    // Nutation, aberration and light time act only while High Accuracy is on with the terms
    // present.
    if ((id == cmd::kNutation || id == cmd::kAberration || id == cmd::kLightTime) &&
        !(ctx.planetaryTermsPresent && s.highAccuracy == 1))
      return true;
    Undoable(ctx, host, [&](Settings& st) { Toggle(st.*row.field); });
    FinishSwitch(row.after, ctx, host);
    return true;
  }
  for (const ChoiceRow& row : kChoices) {
    if (row.id != id) continue;
    Undoable(ctx, host, [&](Settings& st) { st.*row.field = row.value; });
    FinishSwitch(row.after, ctx, host);
    return true;
  }
  for (const ZoomRow& row : kZooms) {
    if (row.id != id) continue;
    // Zooming saves undo, but it does not mark the settings changed or refresh menus.
    SaveUndo(ctx.state, host);
    s.fieldSize = row.field;
    Redraw(host);
    return true;
  }

  switch (id) {
    case cmd::kNightDimmer:
    case cmd::kNightBrighter: {
      // Only the red scheme has a night brightness.
      if (s.colourScheme != 2) {
        host.Beep();
        return true;
      }
      int& b = ctx.chart.colours.nightBrightness;
      const int steps = static_cast<int>(std::size(kNightBrightnessSteps));
      int k = 0;
      while (k + 1 < steps && kNightBrightnessSteps[k] > b) ++k;
      k = std::clamp(id == cmd::kNightDimmer ? k + 1 : k - 1, 0, steps - 1);
      // At either end of the table the clamped step equals the current value, so the command
      // beeps.
      if (kNightBrightnessSteps[k] == b) {
        host.Beep();
        return true;
      }
      b = kNightBrightnessSteps[k];
      ctx.chart.colours.gdiObjectsStale = true;
      Redraw(host);
      return true;
    }
    case cmd::kShowSolarSystem:
      Undoable(ctx, host, [](Settings& st) { Toggle(st.showSolarSystem); });
      host.SyncDisplayButtons();
      if (s.showSolarSystem == 0) ResetTrails(ctx.chart.trails);
      Redraw(host);
      return true;
    case cmd::kShowSun:
    case cmd::kShowMoon: {
      const bool sun = id == cmd::kShowSun;
      Undoable(ctx, host, [&](Settings& st) { Toggle(sun ? st.showSun : st.showMoon); });
      if ((sun ? s.showSun : s.showMoon) == 0)
        ClearBodyTrail(ctx, sun ? kSunTrailSlot : kMoonTrailSlot);
      if (s.showSolarSystem) Redraw(host);
      return true;
    }
    case cmd::kScrollRaDec:
    case cmd::kScrollAzAlt:
      Undoable(ctx, host, [&](Settings& st) { st.scrollRaDec = id == cmd::kScrollRaDec ? 1 : 0; });
      host.RefreshScrollBars();
      return true;
    case cmd::kFastUpdate:
    case cmd::kContinuousDrawing:
      // The drawing mode cannot change while animating.
      if (s.animating != 0) {
        host.Beep();
        return true;
      }
      Undoable(ctx, host,
               [&](Settings& st) { st.continuousDrawing = id == cmd::kContinuousDrawing ? 1 : 0; });
      host.RecreateOffscreenImage();
      Redraw(host);
      return true;
    case cmd::kLookClassic:
    case cmd::kLookModern: {
      const ChartLook look = id == cmd::kLookModern ? ChartLook::kModern : ChartLook::kClassic;
      // The look is held outside Settings, so it gets no undo copy and is marked changed only when
      // it really differs.
      if (ctx.state.look != look) {
        ctx.state.look = look;
        ctx.chart.look = look;
        MarkSettingsChanged(ctx.state);
      }
      RefreshMenuState(ctx, host);
      Redraw(host);
      return true;
    }
    case cmd::kDefineOrbits:
      if (ctx.planetaryTermsPresent) DefineOrbits(ctx, host);
      return true;
    case cmd::kByCity:
      ByCityCommand(ctx, host);
      return true;
    case cmd::kScopeShowPosition:
    case cmd::kTrackTelescope:
      TelescopeToggle(id, ctx, host);
      return true;
    case cmd::kScopeShowCoordinates:
    case cmd::kTelescopeControl:
      TelescopeToggle(id, ctx, host);
      // These two are also passed on to the telescope subsystem after the flag toggles.
      host.RunSubsystemCommand(Subsystem::kTelescope, id);
      return true;
    case cmd::kCurrentStep:
      return true;
    default:
      break;
  }

  if (routed) {
    const bool stored = host.RunSubsystemCommand(subsystem, id);
    if (subsystem == Subsystem::kSettingsDialogs && stored) AfterSettingsDialog(id, ctx, host);
    if (subsystem == Subsystem::kImageViewer && stored) host.RecheckImageViewer();
    // Menus are refreshed after any telescope or printing command, whether or not it stored
    // anything.
    if (subsystem == Subsystem::kTelescope || subsystem == Subsystem::kPrinting)
      RefreshMenuState(ctx, host);
    return true;
  }
  return false;
}

// The button's checked state is written directly rather than toggled, so the flag always matches
// the button.
void OnPanelButton(int buttonId, bool checked, CommandContext& ctx, CommandHost& host) {
  Flag field = nullptr;
  switch (buttonId) {
    case cmd::kButtonStepForward:
    case cmd::kButtonStepBack:
      host.FocusMainWindow();
      StepTime(buttonId == cmd::kButtonStepForward ? 1 : -1, ctx.state, ctx.chart, host, host);
      return;
    case cmd::kButtonStars:
      field = &Settings::showStars;
      break;
    case cmd::kButtonDeepSky:
      field = &Settings::showDeepSky;
      break;
    case cmd::kButtonSolarSystem:
      field = &Settings::showSolarSystem;
      break;
    case cmd::kButtonGrid:
      field = &Settings::showGrid;
      break;
    case cmd::kButtonLines:
      field = &Settings::showLines;
      break;
    case cmd::kButtonLabels:
      field = &Settings::showLabels;
      break;
    default:
      return;
  }
  SaveUndo(ctx.state, host);
  ctx.state.settings.*field = checked ? 1 : 0;
  // Hiding the solar system clears all trails, as the menu command does.
  if (buttonId == cmd::kButtonSolarSystem && !checked) ResetTrails(ctx.chart.trails);
  host.FocusMainWindow();
  RefreshMenuState(ctx, host);
  MarkSettingsChanged(ctx.state);
  Redraw(host);
}

}  // namespace cv
