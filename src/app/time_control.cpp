#include "app/time_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "astro/time_scales.h"
#include "chart/chart_view.h"
#include "clock/site_clock.h"
#include "common/calendar.h"
#include "common/float48.h"
#include "common/sky_codes.h"

namespace cv {

namespace {

constexpr std::string_view kUnitTexts[] = {"", "Minute(s)", "Hour(s)", "Day(s)", "Year(s)"};

}  // namespace

std::string StepStatusText(const Settings& s) {
  if (s.manualStepUnit == 0) return std::string(TimeStepName(s.timeStepIndex));
  return "(Manual)";
}

std::string StepMenuText(const Settings& s) {
  if (s.manualStepUnit == 0) return "Step: " + std::string(TimeStepName(s.timeStepIndex));
  char value[512];
  std::snprintf(value, sizeof value, "%.3f",
                std::isfinite(s.manualStepValue) ? s.manualStepValue : 0.0);
  std::string text = "Step: " + std::string(value);
  if (s.manualStepUnit <= 4) text += " " + std::string(kUnitTexts[s.manualStepUnit]);
  return text;
}

void SetChartCentre(Settings& s, double raHours, double decDeg) {
  std::int32_t ra =
      NearestInt(std::isfinite(raHours) ? std::fmod(raHours, 24.0) * kRaCodesPerHour : 0.0);
  ra %= kRaCodeFullCircle;
  if (ra < 0) ra += kRaCodeFullCircle;
  s.centreRa = static_cast<std::uint16_t>(ra);
  s.centreDec = static_cast<std::int16_t>(
      std::clamp(NearestInt(decDeg * kDecCodesPerDegree), -kDecCodeQuarter, kDecCodeQuarter));
}

DateTime SiteClockTime(const Settings& s, TimeHost& host) {
  const DateTime utc = host.SystemClockUtc();
  if (!YearInRange(utc.year)) return StoredTime(s);
  const DateTime local = SiteUniversalToLocal(s, utc);
  return YearInRange(local.year) ? local : StoredTime(s);
}


void RequestCentre(TimerState& timer, double raHours, double decDeg) {
  timer.centrePending = true;
  timer.centreRaHours = raHours;
  timer.centreDecDeg = decDeg;
}

bool AnimationStep(SettingsState& state, ChartState& chart, TimeHost& host) {
  if (!AdvanceAnimationTime(state, chart)) {
    host.Beep();
    host.RefreshMenus();
    return false;
  }
  host.DropIdentifyMarker();
  host.PaintChart(DrawingMode::kAnimationStep, false);
  return true;
}

int OnTimer(SettingsState& state, ChartState& chart, TimerState& timer, SettingsHost& settingsHost,
            TimeHost& host) {
  Settings& s = state.settings;
  host.CheckFreeMemory();
  if (timer.centrePending) {
    timer.centrePending = false;
    SaveUndo(state, settingsHost);
    SetChartCentre(s, timer.centreRaHours, timer.centreDecDeg);
    host.PaintChart(DrawingMode::kRedraw, true);
  } else {
    const bool identifyOpen = host.IdentifyWindowOpen();
    if (s.manualTime == 0 && !timer.clockRefused) {
      const DateTime utc = host.SystemClockUtc();
      if (!YearInRange(utc.year) || !YearInRange(SiteUniversalToLocal(s, utc).year)) {
        // Said once; the chart stays on its stored time.
        timer.clockRefused = true;
        s.manualTime = 1;
        MarkSettingsChanged(state);
        host.RefreshMenus();
        settingsHost.ShowError(ClockOutOfRangeText(utc));
      }
    }
    if (s.manualTime == 0 && !identifyOpen) {
      const DateTime now = SiteClockTime(s, host);
      const double elapsed =
          (DateTimeToJulianDay(now) - DateTimeToJulianDay(StoredTime(s))) * 86400.0;
      // Either way: a system clock set back must refresh the chart too.
      if (std::fabs(elapsed) > kClockRefreshSeconds && s.animating == 0) {
        chart.recomputeNeeded = true;
        host.DropIdentifyMarker();
        host.PaintChart(DrawingMode::kClockUpdate, false);
      }
    }
    if (s.animating != 0 && !identifyOpen) {
      timer.animationTicks += 1;
      const int delay = std::max<int>(0, s.animationDelay);
      if (timer.animationTicks >= 4 * delay) {
        timer.animationTicks = 0;
        AnimationStep(state, chart, host);
      }
    }
    timer.lastTickTime = host.SystemClockUtc();
  }
  const bool animating = s.animating != 0;
  int period = kSlowTickMs;
  if (animating && s.animationDelay <= 0 && !host.IdentifyWindowOpen())
    period = kFastTickMs;
  else if (!animating && host.TelescopeEnabled())
    period = kFastTickMs;
  host.TelescopePoll();
  return period;
}

void StepTime(int direction, SettingsState& state, ChartState& chart, SettingsHost& settingsHost,
              TimeHost& host) {
  Settings& s = state.settings;
  SaveUndo(state, settingsHost);
  if (s.manualTime == 0) SetStoredTime(s, SiteClockTime(s, host));
  const double days = (direction < 0 ? -1.0 : 1.0) * CurrentStepDays(s);
  DateTime moved;
  if (AdvanceTime(StoredTime(s), days, moved)) {
    SetStoredTime(s, moved);
    chart.trails.stepPending = true;
  } else {
    host.Beep();
  }
  s.manualTime = 1;
  host.RefreshMenus();
  chart.recomputeNeeded = true;
  MarkSettingsChanged(state);
  host.PaintChart(DrawingMode::kAnimationStep, false);
}

}  // namespace cv
