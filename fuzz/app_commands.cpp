// Any settings record (as Open loads it) followed by any sequence of
// commands, panel buttons and timer ticks: nothing may crash, hang or leave
// the menu state inconsistent.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/commands.h"
#include "settings/settings_file.h"

namespace {

class QuietHost : public cv::CommandHost {
 public:
  cv::CommandContext* ctx = nullptr;
  const std::uint8_t* answers = nullptr;
  std::size_t answerCount = 0;
  std::size_t next = 0;
  int listsShown = 0;
  std::uint8_t Answer() { return answerCount == 0 ? 0 : answers[next++ % answerCount]; }

  void ShowError(std::string_view) override {}
  void ShowFatalError(std::string_view) override {}
  void EnableUndo(bool) override {}
  void SettingsRestored() override {}
  cv::DateTime SystemClockUtc() override {
    return cv::DateTime{
        static_cast<std::int16_t>(1900 + Answer()), static_cast<std::int16_t>(1 + Answer() % 12),
        static_cast<std::int16_t>(1 + Answer() % 28), static_cast<std::int16_t>(Answer() % 24),
        static_cast<std::int16_t>(Answer() % 60)};
  }
  void PaintChart(cv::DrawingMode, bool) override {}
  bool IdentifyWindowOpen() override { return Answer() % 7 == 0; }
  void DropIdentifyMarker() override {}
  void Beep() override {}
  void RefreshMenus() override { cv::RefreshMenuState(*ctx, *this); }
  void CheckFreeMemory() override {}
  bool TelescopeEnabled() override { return Answer() % 2; }
  void TelescopePoll() override {}
  void ApplyMenuState(const cv::MenuState& m) override {
    int locks = 0;
    for (int id = 177; id <= 188; ++id) locks += m.Item(id).checked;
    locks += m.Item(302).checked;
    if (locks > 1) std::abort();
  }
  void SyncDisplayButtons() override {}
  void ShowStepText(std::string_view) override {}
  void RefreshDateTimeFields() override {}
  void RefreshLocationFields() override {}
  void RefreshScrollBars() override {}
  void RecreateOffscreenImage() override {}
  void RebuildCaption() override {}
  void RecheckImageViewer() override {}
  void FocusMainWindow() override {}
  void CloseMainWindow() override {}
  void ShowMessage(std::string_view, std::string_view) override {}
  std::optional<std::string> ChooseFromList(cv::ListDialogKind,
                                            const std::vector<std::string>& names,
                                            std::string_view) override {
    // The answers repeat; a user who kept choosing and cancelling would close
    // the list in the end, so the fake one does after 64 lists.
    if (++listsShown > 64) return std::nullopt;
    const std::uint8_t a = Answer();
    if (a == 0 || names.empty()) return std::nullopt;
    return names[a % names.size()];
  }
  std::optional<std::string> ChooseFile(cv::FileDialogKind) override { return std::nullopt; }
  bool SubsystemAvailable(cv::Subsystem) override { return Answer() % 3 != 0; }
  int TelescopeMode() override { return Answer() % 4; }
  bool RunSubsystemCommand(cv::Subsystem, int) override { return Answer() % 2; }
  bool EditOrbitEntry(int, cv::OrbitEntry& entry) override {
    entry.enabled = Answer() % 2;
    if (Answer() % 3 == 0) entry.name.Set(" ");
    return Answer() % 2;
  }
  std::optional<cv::CentreTarget> ChooseCentreTarget(int) override {
    return cv::CentreTarget{Answer() * 0.5 - 30, Answer() - 128.0, true};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The default record with up to 64 bytes patched anywhere (offset low,
  // offset high, value): a settings file of any content, as Open loads it.
  cv::SettingsImage image = cv::EncodeSettings(cv::DefaultSettings());
  std::size_t pos = 1;
  for (int patch = 0; patch < (data[0] & 63) && pos + 3 <= size; ++patch, pos += 3)
    image[(data[pos] | (data[pos + 1] << 8)) % image.size()] = data[pos + 2];
  cv::SettingsState state;
  state.settings = cv::DecodeSettings(image);
  auto chart = std::make_unique<cv::ChartState>();
  cv::TimerState timer;
  cv::CommandContext ctx{state, *chart, timer};
  ctx.planetaryTermsPresent = (data[0] & 64) != 0;
  ctx.locationFile = "/nonexistent/LOCATION.CVA";
  ctx.currentDir = "/nonexistent";
  QuietHost host;
  host.ctx = &ctx;
  const std::uint8_t* rest = data + pos;
  const std::size_t restSize = size - pos;
  host.answers = rest;
  host.answerCount = restSize;
  // Commands that would touch files (Save, Save As, Open, Revert) are left out.
  for (std::size_t i = 0; i + 1 < restSize && i < 400; i += 2) {
    const int id = 100 + rest[i] + (rest[i + 1] & 1) * 256;
    if (id == 102 || id == 103 || id == 104 || id == 243) continue;
    switch (rest[i + 1] % 5) {
      case 0:
        cv::OnTimer(state, *chart, timer, host, host);
        break;
      case 1:
        cv::OnPanelButton(id - 100 + 170, rest[i] & 1, ctx, host);
        break;
      default:
        cv::OnCommand(id, ctx, host);
        break;
    }
  }
  return 0;
}
