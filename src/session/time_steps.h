// The chart's time and its steps: the time-step table and manual steps, the
// stored local time, moving it by a step within the years the program knows,
// and the plain part of one animation step.
#pragma once

#include <span>
#include <string_view>

#include "chart/render_chart.h"
#include "common/calendar.h"
#include "common/datetime.h"
#include "settings/settings.h"
#include "settings/settings_state.h"

namespace cv {

struct TimeStepEntry {
  std::string_view name;  // as the status panel and menu show it
  double days;            // step length
};
inline constexpr int kTimeStepCount = 24;
// The 24 steps from "1 min" to "4 years".
std::span<const TimeStepEntry> TimeStepTable();
// The table name of `index`; "Error" outside 0..23.
std::string_view TimeStepName(int index);

// Step length in days: the table entry when manualStepUnit is 0, else
// manualStepValue minutes, hours, days or years (365.25 days) for units 1..4;
// 0 for any other unit, for a table index outside 0..23 and for a manual value
// that is not finite.
double CurrentStepDays(const Settings& s);

// The stored local time as a DateTime, and back.
DateTime StoredTime(const Settings& s);
void SetStoredTime(Settings& s, const DateTime& t);

// The chart held at the local date and time `t`: the clock is no longer
// followed (manual time) and `t` is stored.
void SetManualTime(Settings& s, const DateTime& t);

// `t` moved by `days` (negative: back), to the minute; false when the result
// leaves the years -4713..9999 (or `days` is not finite), `out` untouched.
bool AdvanceTime(const DateTime& t, double days, DateTime& out);

// The time part of one animation step: moves the stored time by the current
// step in the animation's direction; a trail point is then due and the
// positions must be computed again. Beyond the years the time stays, the
// animation stops (animating := 0, settings changed) and false is returned.
bool AdvanceAnimationTime(SettingsState& state, ChartState& chart);

}  // namespace cv
