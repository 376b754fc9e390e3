// The timer's own work per tick, drawing excluded (the window measures its
// drawing): an animation step at delay 0 (date arithmetic, trail flag) and an
// idle tick on the system clock; plus one menu-state rebuild.
#include <benchmark/benchmark.h>

#include "app/commands.h"
#include "settings/settings_file.h"

namespace {

class NullHost : public cv::TimeHost, public cv::SettingsHost {
 public:
  cv::DateTime clock{2024, 3, 1, 21, 30};
  void ShowError(std::string_view) override {}
  void ShowFatalError(std::string_view) override {}
  void EnableUndo(bool) override {}
  void SettingsRestored() override {}
  cv::DateTime SystemClockUtc() override { return clock; }
  void PaintChart(cv::DrawingMode, bool) override {}
  bool IdentifyWindowOpen() override { return false; }
  void DropIdentifyMarker() override {}
  void Beep() override {}
  void RefreshMenus() override {}
  void CheckFreeMemory() override {}
  bool TelescopeEnabled() override { return false; }
  void TelescopePoll() override {}
};

void BM_AnimationStepTick(benchmark::State& st) {
  cv::SettingsState state;
  state.settings = cv::DefaultSettings();
  state.settings.manualTime = 1;
  state.settings.animating = 1;
  state.settings.animationDelay = 0;
  state.settings.timeStepIndex = 0;
  auto chart = std::make_unique<cv::ChartState>();
  cv::TimerState timer;
  NullHost host;
  for (auto _ : st) {
    benchmark::DoNotOptimize(cv::OnTimer(state, *chart, timer, host, host));
    // Keep the stored time inside the year range however long the run.
    if (state.settings.timeYear > 9000) state.settings.timeYear = 2000;
  }
}
BENCHMARK(BM_AnimationStepTick);

void BM_IdleClockTick(benchmark::State& st) {
  cv::SettingsState state;
  state.settings = cv::DefaultSettings();
  state.settings.manualTime = 0;
  state.settings.animating = 0;
  auto chart = std::make_unique<cv::ChartState>();
  cv::TimerState timer;
  NullHost host;
  cv::SetStoredTime(state.settings, host.clock);
  for (auto _ : st) benchmark::DoNotOptimize(cv::OnTimer(state, *chart, timer, host, host));
}
BENCHMARK(BM_IdleClockTick);

void BM_UpdateMenuState(benchmark::State& st) {
  const cv::Settings s = cv::DefaultSettings();
  cv::MenuInputs in{s};
  in.planetaryTermsPresent = true;
  in.available.fill(true);
  for (auto _ : st) benchmark::DoNotOptimize(cv::UpdateMenuState(in));
}
BENCHMARK(BM_UpdateMenuState);

}  // namespace
