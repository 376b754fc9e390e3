#include "session/time_steps.h"

#include <cmath>

#include "astro/time_scales.h"
#include "common/float48.h"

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

bool AdvanceAnimationTime(SettingsState& state, ChartState& chart) {
  Settings& s = state.settings;
  const double days = CurrentStepDays(s);
  DateTime moved;
  if (!AdvanceTime(StoredTime(s), s.timeReverse != 0 ? -days : days, moved)) {
    s.animating = 0;
    MarkSettingsChanged(state);
    return false;
  }
  SetStoredTime(s, moved);
  chart.trails.stepPending = true;
  chart.recomputeNeeded = true;
  return true;
}

}  // namespace cv
