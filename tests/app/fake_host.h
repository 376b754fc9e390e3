// A CommandHost that records what the window was asked to do, with a clock
// and dialog answers the test sets.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "astro/time_scales.h"
#include "clock/site_clock.h"
#include "settings/settings_file.h"

namespace cv::testing {

// One PaintChart request: its drawing mode and whether the centre mark was asked for.
struct Paint {
  DrawingMode mode;
  bool centreMark;
};

class FakeHost : public CommandHost {
 public:
  // --- SettingsHost
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  void ShowFatalError(std::string_view text) override { errors.emplace_back(text); }
  void EnableUndo(bool enabled) override { undoEnabled = enabled; }
  void SettingsRestored() override {}
  // --- TimeHost
  DateTime SystemClockUtc() override { return clock; }
  // Any mode other than a repaint, in system-time mode, stores the host clock converted to the
  // site's local time. Commands that redraw therefore see a stored time, as they would with a real
  // window.
  void PaintChart(DrawingMode mode, bool centreMark) override {
    paints.push_back({mode, centreMark});
    // The chart stores the clock, read as the site's local time, on a
    // recomputation, as the real drawing does.
    if (settings && settings->manualTime == 0 && mode != DrawingMode::kRepaint)
      SetStoredTime(*settings, SiteUniversalToLocal(*settings, clock));
  }
  bool IdentifyWindowOpen() override { return identifyOpen; }
  void DropIdentifyMarker() override { ++markerDrops; }
  void Beep() override { ++beeps; }
  // Hands the menu computation to RefreshMenuState with this host. Without ctx, menu keeps the
  // state last applied.
  void RefreshMenus() override {
    if (ctx) RefreshMenuState(*ctx, *this);
  }
  void CheckFreeMemory() override { calls.push_back("memory"); }
  bool TelescopeEnabled() override { return telescopeMode != 0; }
  void TelescopePoll() override { calls.push_back("poll"); }
  // --- CommandHost
  void ApplyMenuState(const MenuState& m) override {
    menu = m;
    ++menuRefreshes;
  }
  void SyncDisplayButtons() override { ++buttonSyncs; }
  void ShowStepText(std::string_view text) override { stepText = text; }
  void RefreshDateTimeFields() override { calls.push_back("datetime"); }
  void RefreshLocationFields() override { calls.push_back("location"); }
  void RefreshScrollBars() override { calls.push_back("scrollbars"); }
  void RecreateOffscreenImage() override { calls.push_back("offscreen"); }
  void RebuildCaption() override { calls.push_back("caption"); }
  void RecheckImageViewer() override { calls.push_back("viewer"); }
  void FocusMainWindow() override { calls.push_back("focus"); }
  void CloseMainWindow() override { calls.push_back("close"); }
  void ShowMessage(std::string_view caption, std::string_view text) override {
    errors.emplace_back(text);
  }
  // Every list is recorded with its names and initial choice. Answers come off the front of the
  // queue, and an empty queue acts as a cancelled dialog, which ends loops that show the list
  // again.
  std::optional<std::string> ChooseFromList(ListDialogKind kind,
                                            const std::vector<std::string>& names,
                                            std::string_view initial) override {
    lists.push_back({kind, names, std::string(initial)});
    if (listAnswers.empty()) return std::nullopt;
    std::optional<std::string> a = listAnswers.front();
    listAnswers.pop_front();
    return a;
  }
  // The same fileAnswer is given on every call.
  std::optional<std::string> ChooseFile(FileDialogKind kind) override {
    fileKinds.push_back(kind);
    return fileAnswer;
  }
  bool SubsystemAvailable(Subsystem s) override { return available[static_cast<std::size_t>(s)]; }
  int TelescopeMode() override { return telescopeMode; }
  // Every routed id is recorded whatever the subsystem is. The return value tells the command
  // whether the dialog stored anything, and false stands for a cancel.
  bool RunSubsystemCommand(Subsystem s, int commandId) override {
    routed.push_back(commandId);
    return subsystemStores;
  }
  // With no edit queued, the call reports a cancel and the entry stays untouched. Otherwise the
  // whole entry is replaced by the next queued edit, and entryNumber is not used.
  bool EditOrbitEntry(int entryNumber, OrbitEntry& entry) override {
    if (orbitEdits.empty()) return false;
    entry = orbitEdits.front();
    orbitEdits.pop_front();
    return true;
  }
  std::optional<CentreTarget> ChooseCentreTarget(int commandId) override { return centreTarget; }

  // Recorded.
  std::vector<std::string> errors;
  std::vector<Paint> paints;
  std::vector<std::string> calls;
  std::vector<int> routed;
  struct ListShown {
    ListDialogKind kind;
    std::vector<std::string> names;
    std::string initial;
  };
  std::vector<ListShown> lists;
  std::vector<FileDialogKind> fileKinds;
  MenuState menu;
  std::string stepText;
  int beeps = 0, markerDrops = 0, menuRefreshes = 0, buttonSyncs = 0;
  bool undoEnabled = false;

  // Set by the test.
  Settings* settings = nullptr;  // the live record, for the clock store of a drawing
  CommandContext* ctx = nullptr;
  DateTime clock{2024, 3, 1, 21, 30};
  bool identifyOpen = false;
  int telescopeMode = 0;
  // One flag per subsystem, all available by default; a test clears one to see its commands
  // refused.
  SubsystemAvailability available{true, true, true, true, true, true};
  bool subsystemStores = true;
  std::deque<std::optional<std::string>> listAnswers;
  std::optional<std::string> fileAnswer;
  std::deque<OrbitEntry> orbitEdits;
  std::optional<CentreTarget> centreTarget;
};

// The live state of a program with default settings, and its context.
struct App {
  SettingsState state;
  ChartState chart;
  TimerState timer;
  FakeHost host;
  // Members are built in declaration order, so ctx is made after the state, chart and timer it
  // refers to.
  CommandContext ctx{state, chart, timer};

  // Wires the host to the live record and context, so that paints store the clock and menu
  // refreshes see current settings. Planetary terms count as present unless a test says otherwise.
  App() {
    state.settings = DefaultSettings();
    host.settings = &state.settings;
    host.ctx = &ctx;
    ctx.planetaryTermsPresent = true;
  }
  Settings& s() { return state.settings; }
  // Returns the dispatch's result: false for ids it does not handle.
  bool Run(int id) { return OnCommand(id, ctx, host); }
};

}  // namespace cv::testing
