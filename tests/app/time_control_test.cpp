// Time steps, single steps and the timer tick, driven with an injected clock.
#include "app/time_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/command_ids.h"
#include "common/float48.h"
#include "fake_host.h"

namespace cv {
namespace {

using testing::App;

// With unit 0 the step is the table entry at timeStepIndex, and an index outside 0..23 gives 0.
// Units 1 to 4 scale manualStepValue: 90 gives 90/1440 = 0.0625, 1.5 gives 1.5/24 = 0.0625, 2
// gives 2, and 1 gives 365.25. Unit 5, unit 255 and a NaN value give 0.
TEST(TimeSteps, StepLengthsInDays) {
  // The stored 6-byte reals of the fractional entries.
  const double minute = Float48ToDouble({0x76, 0x0B, 0xB6, 0x60, 0x0B, 0x36});
  const double hour = Float48ToDouble({0x7C, 0xAB, 0xAA, 0xAA, 0xAA, 0x2A});
  // The cases below compare with EXPECT_EQ, so the fractional table entries are expected as these
  // converted values. Only minute is checked against 1/1440, and only to within 1e-14.
  EXPECT_NEAR(minute, 1.0 / 1440.0, 1e-14);
  struct Case {
    int unit;
    double value;
    int index;
    double days;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0, 0, 0, minute},  {0, 0, 7, hour},     {0, 0, 6, 0.03125}, {0, 0, 12, 1},
      {0, 0, 19, 91},     {0, 0, 23, 1461},    {0, 0, 24, 0},      {0, 0, -3, 0},
      {1, 90, 0, 0.0625}, {2, 1.5, 0, 0.0625}, {3, 2, 0, 2},       {4, 1, 0, 365.25},
      {5, 1, 0, 0},       {2, nan, 0, 0},      {255, 3, 12, 0},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    s.manualStepUnit = static_cast<std::uint8_t>(c.unit);
    s.manualStepValue = c.value;
    s.timeStepIndex = static_cast<std::int16_t>(c.index);
    EXPECT_EQ(CurrentStepDays(s), c.days)
        << "unit " << c.unit << " value " << c.value << " index " << c.index;
  }
  EXPECT_EQ(TimeStepTable().size(), 24u);
}

// Each command moves timeStepIndex by one, clamped to 0..23. An index of 500 or -7 is pulled back
// to 23 or 0. In every case manualStepUnit becomes 0, so the table step takes over from a manual
// one.
TEST(TimeSteps, IncreaseAndDecreaseStayInTheTableAndLeaveManualSteps) {
  struct Case {
    int index, unit, command, expected;
  };
  const Case cases[] = {
      {23, 0, cmd::kStepIncrease, 23},  {0, 0, cmd::kStepDecrease, 0},
      {12, 2, cmd::kStepIncrease, 13},  {12, 4, cmd::kStepDecrease, 11},
      {500, 0, cmd::kStepIncrease, 23}, {-7, 0, cmd::kStepDecrease, 0},
  };
  for (const Case& c : cases) {
    App app;
    app.s().timeStepIndex = static_cast<std::int16_t>(c.index);
    app.s().manualStepUnit = static_cast<std::uint8_t>(c.unit);
    app.Run(c.command);
    EXPECT_EQ(app.s().timeStepIndex, c.expected) << "from " << c.index;
    EXPECT_EQ(app.s().manualStepUnit, 0);
    EXPECT_TRUE(app.state.settingsChanged);
    EXPECT_FALSE(app.state.undoAvailable) << "these two take no undo copy";
    // The host's step text must show the new entry's name.
    EXPECT_EQ(app.host.stepText, std::string(TimeStepName(c.expected)));
  }
}

// Index 12 is one day and index 3 ten minutes. A one-day step from 1582-10-04 lands on 10-15.
// Index 21 moves 2000-01-01 back to 1999-01-01, which is 365 days.
TEST(SingleStep, MovesTheStoredTimeByTheStep) {
  struct Case {
    DateTime from;
    int index;  // time-step table
    int direction;
    DateTime to;
  };
  const Case cases[] = {
      {{2024, 2, 28, 12, 0}, 12, +1, {2024, 2, 29, 12, 0}},  // leap day
      {{2023, 2, 28, 12, 0}, 12, +1, {2023, 3, 1, 12, 0}},
      {{2024, 1, 1, 0, 10}, 3, -1, {2024, 1, 1, 0, 0}},       // 10 mins
      {{2024, 12, 31, 23, 59}, 0, +1, {2025, 1, 1, 0, 0}},    // 1 min over the year end
      {{1582, 10, 4, 12, 0}, 12, +1, {1582, 10, 15, 12, 0}},  // Julian to Gregorian calendar
      {{2000, 1, 1, 0, 0}, 21, -1, {1999, 1, 1, 0, 0}},       // 365 days back over 1999
  };
  for (const Case& c : cases) {
    App app;
    app.s().manualTime = 1;
    SetStoredTime(app.s(), c.from);
    app.s().timeStepIndex = static_cast<std::int16_t>(c.index);
    StepTime(c.direction, app.state, app.chart, app.host, app.host);
    EXPECT_EQ(StoredTime(app.s()), c.to) << c.from.year << "-" << c.from.month << "-" << c.from.day;
    // A successful step marks a trail step pending, asks for a recompute and paints once in
    // animation-step mode, without a beep.
    EXPECT_TRUE(app.chart.trails.stepPending);
    EXPECT_TRUE(app.chart.recomputeNeeded);
    ASSERT_EQ(app.host.paints.size(), 1u);
    EXPECT_EQ(app.host.paints[0].mode, DrawingMode::kAnimationStep);
    EXPECT_EQ(app.host.beeps, 0);
  }
}

// A one-day step before -4713-01-01 or past 9999-12-31 is refused. It beeps, keeps the time and
// leaves no trail step pending.
TEST(SingleStep, RefusesToLeaveTheYearRange) {
  struct Case {
    DateTime from;
    int direction;
  };
  const Case cases[] = {{{-4713, 1, 1, 12, 0}, -1}, {{9999, 12, 31, 12, 0}, +1}};
  for (const Case& c : cases) {
    App app;
    app.s().manualTime = 1;
    SetStoredTime(app.s(), c.from);
    app.s().timeStepIndex = 12;
    StepTime(c.direction, app.state, app.chart, app.host, app.host);
    EXPECT_EQ(app.host.beeps, 1);
    EXPECT_EQ(StoredTime(app.s()), c.from);
    EXPECT_FALSE(app.chart.trails.stepPending);
  }
}

// Stepping while on the system clock first stores the clock as local time (21:30 − 4 h = 17:30),
// then adds an hour to give 18:30 and switches to stored time. Undo restores manualTime 0 and the
// old stored time, which the redraw then overwrites with 17:30.
TEST(SingleStep, FromTheSystemClockSwitchesToTheStoredTimeAndUndoes) {
  App app;
  app.s().manualTime = 0;
  SetStoredTime(app.s(), {2020, 5, 5, 5, 5});
  app.s().timeStepIndex = 7;  // 1 hour
  app.host.clock = {2024, 3, 1, 21, 30};  // UTC: 17:30 Atlantic Standard Time at Halifax
  const Settings before = app.s();
  app.Run(cmd::kForwardOneStep);
  EXPECT_EQ(StoredTime(app.s()), (DateTime{2024, 3, 1, 18, 30}));
  EXPECT_EQ(app.s().manualTime, 1);
  EXPECT_TRUE(app.host.menu.Item(cmd::kEnterLocalTime).checked);
  EXPECT_TRUE(app.state.settingsChanged);
  app.Run(cmd::kUndo);
  // Back on the system clock, which the redraw after Undo stores again.
  Settings expected = before;
  // The expected settings differ from the snapshot only in the stored time.
  SetStoredTime(expected, DateTime{2024, 3, 1, 17, 30});
  EXPECT_EQ(app.s(), expected);
  EXPECT_TRUE(app.host.menu.Item(cmd::kUseSystemTime).checked);
}

// The step-back button goes back one day (index 12) like the command, and its first host call is
// "focus".
TEST(SingleStep, PanelButtonsStepLikeTheCommands) {
  App app;
  app.s().manualTime = 1;
  SetStoredTime(app.s(), {2024, 6, 1, 0, 0});
  app.s().timeStepIndex = 12;
  OnPanelButton(cmd::kButtonStepBack, false, app.ctx, app.host);
  EXPECT_EQ(StoredTime(app.s()), (DateTime{2024, 5, 31, 0, 0}));
  EXPECT_EQ(app.host.calls.front(), "focus");
}

// A program animating on the stored time, for the tick tests.
struct Ticking : App {
  // Starts animating from 2024-01-01 00:00 with one-minute steps and the given delay. The paints
  // are then cleared, so Steps counts only paints caused by ticks.
  explicit Ticking(int delay) {
    s().manualTime = 1;
    SetStoredTime(s(), {2024, 1, 1, 0, 0});
    s().timeStepIndex = 0;  // 1 min
    s().animationDelay = static_cast<std::int16_t>(delay);
    Run(cmd::kStart);
    host.paints.clear();
  }
  // Returns the period OnTimer asks for until the next tick, in milliseconds.
  int Tick() { return OnTimer(state, chart, timer, host, host); }
  int Steps() const {
    int n = 0;
    for (const auto& p : host.paints) n += p.mode == DrawingMode::kAnimationStep;
    return n;
  }
};

// Delay 1 steps on the 4th and 8th of 8 ticks. Delay 2 needs 8 ticks per step, so 16 ticks give 2
// steps and 7 give none. Delay 60 needs 240 ticks for one step. Each step also drops one marker.
TEST(AnimationTimer, StepsEveryFourTicksPerSecondOfDelay) {
  struct Case {
    int delay;
    int ticks;
    int steps;
    int period;
  };
  // Delay d: a step every 4d ticks of 250 ms; delay 0: every tick of 100 ms.
  const Case cases[] = {
      {0, 10, 10, 100}, {1, 8, 2, 250}, {2, 16, 2, 250}, {2, 7, 0, 250}, {60, 240, 1, 250}};
  for (const Case& c : cases) {
    Ticking app(c.delay);
    int period = 0;
    for (int i = 0; i < c.ticks; ++i) period = app.Tick();
    EXPECT_EQ(app.Steps(), c.steps) << "delay " << c.delay;
    EXPECT_EQ(period, c.period) << "delay " << c.delay;
    // With one-minute steps, the minute field equals the step count while the count stays under
    // 60.
    EXPECT_EQ(StoredTime(app.s()).minute, c.steps) << "one minute per step";
    EXPECT_EQ(app.host.markerDrops, c.steps);
  }
}

// After Reverse, one tick at delay 0 goes back a minute across the year end. With the identify
// window open, a tick returns kSlowTickMs and does not step.
TEST(AnimationTimer, ReverseStepsBackAndIdentifyWindowPauses) {
  Ticking app(0);
  app.Run(cmd::kTimeReverse);
  app.Tick();
  EXPECT_EQ(StoredTime(app.s()), (DateTime{2023, 12, 31, 23, 59}));
  app.host.identifyOpen = true;
  EXPECT_EQ(app.Tick(), kSlowTickMs);
  EXPECT_EQ(StoredTime(app.s()), (DateTime{2023, 12, 31, 23, 59}));
}

// A tick that would pass 9999-12-31 23:59 beeps, stops the animation and marks settings changed.
// It keeps the time and paints no step.
TEST(AnimationTimer, LeavingTheYearRangeStopsTheAnimation) {
  Ticking app(0);
  SetStoredTime(app.s(), {9999, 12, 31, 23, 59});
  app.state.settingsChanged = false;
  app.Tick();
  EXPECT_EQ(app.host.beeps, 1);
  EXPECT_EQ(app.s().animating, 0);
  EXPECT_TRUE(app.state.settingsChanged);
  EXPECT_EQ(StoredTime(app.s()), (DateTime{9999, 12, 31, 23, 59}));
  EXPECT_EQ(app.Steps(), 0);
}

// A refresh is painted when the clock minute differs from the last one seen, either forward (30 →
// 31) or back (31 → 10). A repeated minute paints nothing. There is no refresh while animating,
// and none at all on stored time.
TEST(ClockTimer, RefreshesOncePerMinuteOnTheSystemClockOnly) {
  App app;
  app.s().manualTime = 0;
  app.host.clock = {2024, 3, 1, 21, 30};
  SetStoredTime(app.s(), DateTime{2024, 3, 1, 17, 30});  // the clock at Halifax
  auto clockPaints = [&] {
    int n = 0;
    for (const auto& p : app.host.paints) n += p.mode == DrawingMode::kClockUpdate;
    return n;
  };
  OnTimer(app.state, app.chart, app.timer, app.host, app.host);
  EXPECT_EQ(clockPaints(), 0) << "same minute";
  app.host.clock.minute = 31;
  OnTimer(app.state, app.chart, app.timer, app.host, app.host);
  OnTimer(app.state, app.chart, app.timer, app.host, app.host);
  EXPECT_EQ(clockPaints(), 1) << "the new minute, once";
  app.host.clock.minute = 10;  // the system clock set back
  OnTimer(app.state, app.chart, app.timer, app.host, app.host);
  EXPECT_EQ(clockPaints(), 2);

  app.s().animating = 1;
  app.host.clock.minute = 50;
  OnTimer(app.state, app.chart, app.timer, app.host, app.host);
  EXPECT_EQ(clockPaints(), 2) << "no clock refresh while animating";

  App stored;
  stored.s().manualTime = 1;
  stored.host.clock.year = 2030;
  OnTimer(stored.state, stored.chart, stored.timer, stored.host, stored.host);
  EXPECT_TRUE(stored.host.paints.empty()) << "the stored time does not follow the clock";
}

// A clock year of 10000 or -4800 gives one error over two ticks. The program switches to stored
// time, keeping 2024-03-01 17:30, and paints nothing.
TEST(ClockTimer, AClockOutsideTheYearsIsSaidOnceAndTheStoredTimeKept) {
  for (const std::int16_t year : {std::int16_t{10000}, std::int16_t{-4800}}) {
    App app;
    app.s().manualTime = 0;
    SetStoredTime(app.s(), {2024, 3, 1, 17, 30});
    app.host.clock = {year, 6, 1, 12, 0};
    OnTimer(app.state, app.chart, app.timer, app.host, app.host);
    OnTimer(app.state, app.chart, app.timer, app.host, app.host);
    ASSERT_EQ(app.host.errors.size(), 1u) << year;
    EXPECT_NE(app.host.errors[0].find("outside the years -4713..9999"), std::string::npos)
        << app.host.errors[0];
    EXPECT_EQ(app.s().manualTime, 1);
    EXPECT_EQ(StoredTime(app.s()), (DateTime{2024, 3, 1, 17, 30}));
    EXPECT_TRUE(app.host.paints.empty());
  }
}

// With telescopeMode 1 the tick asks for kFastTickMs. Each tick calls "memory" and then "poll",
// and a normal tick records the clock as lastTickTime.
TEST(Timer, TickOrderPeriodAndCentreRequest) {
  App app;
  app.s().manualTime = 1;
  app.host.telescopeMode = 1;
  EXPECT_EQ(OnTimer(app.state, app.chart, app.timer, app.host, app.host), kFastTickMs);
  EXPECT_EQ(app.host.calls, (std::vector<std::string>{"memory", "poll"}));
  EXPECT_EQ(app.timer.lastTickTime, app.host.clock);

  app.host.calls.clear();
  app.host.telescopeMode = 0;
  app.s().animating = 1;
  app.s().animationDelay = 0;
  // Resetting lastTickTime lets the test see that the tick ends at the centre request and does not
  // record the clock.
  app.timer.lastTickTime = {};
  RequestCentre(app.timer, 6.0, -30.0);
  OnTimer(app.state, app.chart, app.timer, app.host, app.host);
  // The centre is stored as codes: 6 h × 2730 for RA and -30° × 364 for declination. It is then
  // redrawn with a centre mark and an undo copy.
  EXPECT_EQ(app.s().centreRa, 6 * 2730);
  EXPECT_EQ(app.s().centreDec, -30 * 364);
  ASSERT_EQ(app.host.paints.size(), 1u) << "the centre request ends the tick's work";
  EXPECT_EQ(app.host.paints[0].mode, DrawingMode::kRedraw);
  EXPECT_TRUE(app.host.paints[0].centreMark);
  EXPECT_TRUE(app.state.undoAvailable);
  EXPECT_FALSE(app.timer.centrePending);
  EXPECT_EQ(app.timer.lastTickTime, DateTime{});
  EXPECT_EQ(app.host.calls, (std::vector<std::string>{"memory", "poll"}));
}

// RA of 24 gives 0 and -1 gives 23 × 2730. Declinations of 95 and -100 exceed the code range and
// clamp to ±32760. NaN gives 0 for both. 12.5 × 2730 = 34125 and 45.5 × 364 = 16562.
TEST(Timer, CentreRequestsAreKeptInRange) {
  struct Case {
    double ra, dec;
    int raCode, decCode;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {{24.0, 95.0, 0, 32760},
                        {-1.0, -100.0, 23 * 2730, -32760},
                        {nan, nan, 0, 0},
                        {12.5, 45.5, 34125, 16562}};
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    SetChartCentre(s, c.ra, c.dec);
    EXPECT_EQ(s.centreRa, c.raCode) << c.ra;
    EXPECT_EQ(s.centreDec, c.decCode) << c.dec;
  }
}

// Start on the system clock stores 23:15 UTC as 20:15 local and switches to stored time. It resets
// animationTicks from 17 to 0 and greys out Start, painting nothing until the timer. Stop clears
// animating and enables Start again.
TEST(AnimationCommands, StartTakesTheClockAndStopKeepsTheTime) {
  App app;
  app.s().manualTime = 0;
  app.host.clock = {2025, 8, 12, 23, 15};  // UTC: 20:15 Atlantic Daylight Time at Halifax
  app.timer.animationTicks = 17;
  app.Run(cmd::kStart);
  EXPECT_EQ(app.s().animating, 1);
  EXPECT_EQ(app.s().manualTime, 1);
  EXPECT_EQ(StoredTime(app.s()), (DateTime{2025, 8, 12, 20, 15}));
  EXPECT_EQ(app.timer.animationTicks, 0);
  EXPECT_FALSE(app.host.menu.Item(cmd::kStart).enabled);
  EXPECT_TRUE(app.host.paints.empty()) << "the first step comes with the timer";
  app.Run(cmd::kStop);
  EXPECT_EQ(app.s().animating, 0);
  EXPECT_TRUE(app.host.menu.Item(cmd::kStart).enabled);
}

}  // namespace
}  // namespace cv
