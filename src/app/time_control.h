// Time control and animation: the time-step table and manual steps, single
// steps, and the one timer's tick. The tick runs, in this order: the
// low-memory check, a pending centre request (which ends the tick's work), the
// clock refresh when running on the system clock, an animation step when due,
// then the next period and the telescope poll. Everything is plain code over
// the settings and the chart state; the clock and the window are reached
// through TimeHost, so tests drive ticks with an injected clock.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "chart/render_chart.h"
#include "common/datetime.h"
#include "settings/settings.h"
#include "settings/settings_state.h"
#include "session/time_steps.h"

namespace cv {

// The time-step text of the status panel: the table name, or "(Manual)".
std::string StepStatusText(const Settings& s);
// The text of menu item 176: "Step: 1 day", "Step: 1.500 Hour(s)".
std::string StepMenuText(const Settings& s);

// Periods of the one-shot timer, milliseconds.
inline constexpr int kFirstTickMs = 1000;
inline constexpr int kFastTickMs = 100;
inline constexpr int kSlowTickMs = 250;
// The clock refresh waits until the stored minute is this many seconds old.
inline constexpr double kClockRefreshSeconds = 59.0;

// State of the timer kept by the main window between ticks.
struct TimerState {
  int animationTicks = 0;
  DateTime lastTickTime{};  // the system clock (UTC) at the end of the last tick
  bool clockRefused = false;  // the system clock was outside the accepted years
  // A centre request of the Identify Object window, served by the next tick.
  bool centrePending = false;
  double centreRaHours = 0;
  double centreDecDeg = 0;
};

// What the tick and the time commands need from the main window.
class TimeHost {
 public:
  virtual ~TimeHost() = default;
  // The system clock, UTC to the minute (injected in tests); the site's local
  // time follows from it by the place's zone (clock/site_clock.h).
  virtual DateTime SystemClockUtc() = 0;
  // Draws the chart in `mode` (PaintChart); centreMark: with the target
  // marker at the chart centre.
  virtual void PaintChart(DrawingMode mode, bool centreMark) = 0;
  // The Identify Object window: open? (pauses clock refresh and animation)
  virtual bool IdentifyWindowOpen() = 0;
  // Drops the identification marker (a new time makes it wrong).
  virtual void DropIdentifyMarker() = 0;
  virtual void Beep() = 0;
  // Recomputes and applies the menu state: a window driving the commands
  // calls RefreshMenuState(context, host) (commands.h).
  virtual void RefreshMenus() = 0;
  // The low-memory check of the main window.
  virtual void CheckFreeMemory() = 0;
  // A telescope or encoder interface is enabled.
  virtual bool TelescopeEnabled() = 0;
  // The telescope poll with the status controls.
  virtual void TelescopePoll() = 0;
};

// Places a centre request (right ascension hours, declination degrees) for
// the next tick, as the Identify Object window's centre button does.
void RequestCentre(TimerState& timer, double raHours, double decDeg);

// One tick of timer 1. Returns the period to re-arm the one-shot timer with:
// 100 ms while animating at delay 0 (and no Identify window), 100 ms while a
// telescope is enabled and not animating, else 250 ms.
int OnTimer(SettingsState& state, ChartState& chart, TimerState& timer, SettingsHost& settingsHost,
            TimeHost& host);

// One manual step forward (+1) or back (-1), as the "+"/"-" buttons and
// commands 172/173: takes an undo copy, moves the stored time by the current
// step (refusing with a beep beyond years -4713..9999), switches to the
// stored time, marks a trail point due and draws an animation step.
void StepTime(int direction, SettingsState& state, ChartState& chart, SettingsHost& settingsHost,
              TimeHost& host);

// One animation step (the tick calls it when due): moves the stored time by
// the current step in the animation's direction. Beyond the year range: a
// beep, the time stays, the animation stops (menus refreshed, settings
// changed) and false is returned; otherwise a trail point is due,
// recomputeNeeded is set, the Identify marker dropped, and the chart drawn as
// an animation step.
bool AnimationStep(SettingsState& state, ChartState& chart, TimeHost& host);

// Sets centreRa/centreDec from right ascension (hours, any value: reduced
// into 0..24) and declination (degrees, clamped to +-90), each rounded to the
// nearest code; a value that is not a number gives 0.
void SetChartCentre(Settings& s, double raHours, double decDeg);

// The system clock as the site's local time (clock/site_clock.h); the stored
// time when the clock lies outside the years the program accepts.
DateTime SiteClockTime(const Settings& s, TimeHost& host);

}  // namespace cv
