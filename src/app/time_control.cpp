#include "app/time_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "astro/time_scales.h"
#include "chart/chart_view.h"
#include "clock/site_clock.h"
#include "common/float48.h"
#include "common/sky_codes.h"

namespace cv {

namespace {

// Step lengths are held as 6-byte reals; the fractional ones are the
// nearest such values of the fractions.
double AsFloat48(double days) { return Float48ToDouble(DoubleToFloat48(days)); }

struct StepTable {
  TimeStepEntry entries[kTimeStepCount];
};

const StepTable& Table() {
  static const StepTable table{{
      {"1 min", AsFloat48(1.0 / 1440.0)},
      {"2 mins", AsFloat48(2.0 / 1440.0)},
      {"5 mins", AsFloat48(5.0 / 1440.0)},
      {"10 mins", AsFloat48(10.0 / 1440.0)},
      {"15 mins", AsFloat48(15.0 / 1440.0)},
      {"30 mins", AsFloat48(30.0 / 1440.0)},
      {"45 mins", 0.03125},
      {"1 hour", AsFloat48(1.0 / 24.0)},
      {"2 hours", AsFloat48(2.0 / 24.0)},
      {"4 hours", AsFloat48(4.0 / 24.0)},
      {"6 hours", 0.25},
      {"12 hours", 0.5},
      {"1 day", 1},
      {"2 days", 2},
      {"4 days", 4},
      {"7 days", 7},
      {"14 days", 14},
      {"30 days", 30},
      {"2 months", 60},
      {"3 months", 91},
      {"6 months", 182},
      {"1 year", 365},
      {"2 years", 730},
      {"4 years", 1461},
  }};
  return table;
}

constexpr std::string_view kUnitTexts[] = {"", "Minute(s)", "Hour(s)", "Day(s)", "Year(s)"};

bool YearInRange(int year) { return year >= kFirstYear && year <= kLastYear; }

}  // namespace

std::span<const TimeStepEntry> TimeStepTable() { return Table().entries; }

std::string_view TimeStepName(int index) {
  if (index < 0 || index >= kTimeStepCount) return "Error";
  return Table().entries[index].name;
}

double CurrentStepDays(const Settings& s) {
  const double v = s.manualStepValue;
  switch (s.manualStepUnit) {
    case 0:
      return s.timeStepIndex >= 0 && s.timeStepIndex < kTimeStepCount
                 ? Table().entries[s.timeStepIndex].days
                 : 0.0;
    case 1:
      return std::isfinite(v) ? v / 1440.0 : 0.0;
    case 2:
      return std::isfinite(v) ? v / 24.0 : 0.0;
    case 3:
      return std::isfinite(v) ? v : 0.0;
    case 4:
      return std::isfinite(v) ? v * 365.25 : 0.0;
    default:
      return 0.0;
  }
}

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
  if (!YearAccepted(utc.year)) return StoredTime(s);
  const DateTime local = SiteUniversalToLocal(s, utc);
  return YearAccepted(local.year) ? local : StoredTime(s);
}

DateTime StoredTime(const Settings& s) {
  return DateTime{s.timeYear, s.timeMonth, s.timeDay, s.timeHour, s.timeMinute};
}

void SetStoredTime(Settings& s, const DateTime& t) {
  s.timeYear = t.year;
  s.timeMonth = t.month;
  s.timeDay = t.day;
  s.timeHour = t.hour;
  s.timeMinute = t.minute;
}

void SetManualTime(Settings& s, const DateTime& t) {
  s.manualTime = 1;
  SetStoredTime(s, t);
}

bool AdvanceTime(const DateTime& t, double days, DateTime& out) {
  if (!std::isfinite(days)) return false;
  const double jd = DateTimeToJulianDay(t) + days;
  if (!std::isfinite(jd)) return false;
  const DateTime moved = JulianDayToDateTime(jd);
  if (!YearInRange(moved.year)) return false;
  out = moved;
  return true;
}

void RequestCentre(TimerState& timer, double raHours, double decDeg) {
  timer.centrePending = true;
  timer.centreRaHours = raHours;
  timer.centreDecDeg = decDeg;
}

bool AnimationStep(SettingsState& state, ChartState& chart, TimeHost& host) {
  Settings& s = state.settings;
  const double days = CurrentStepDays(s);
  DateTime moved;
  if (!AdvanceTime(StoredTime(s), s.timeReverse != 0 ? -days : days, moved)) {
    host.Beep();
    s.animating = 0;
    host.RefreshMenus();
    MarkSettingsChanged(state);
    return false;
  }
  SetStoredTime(s, moved);
  chart.trails.stepPending = true;
  chart.recomputeNeeded = true;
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
      if (!YearAccepted(utc.year) || !YearAccepted(SiteUniversalToLocal(s, utc).year)) {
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
