// The telescope session: enabling the devices, the poll's cadence, the marker
// and Track Telescope, the Identify buttons, the alignment, the panels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "settings/settings_file.h"
#include "telescope/fake_link.h"
#include "telescope/telescope_session.h"
#include "telescope_sim/device_sim.h"

namespace cv {
namespace {

// A chart 2 h wide and 20 degrees high around its centre, 10 pixels per
// catalogue step of 273 (0.1 h) and 364 (1 degree).
class FakeHost : public TelescopeHost {
 public:
  std::unique_ptr<SerialLink> OpenPort(int commPort) override {
    openedPorts.push_back(commPort);
    if (portPath.empty()) return nullptr;
    auto link = std::make_unique<TtySerialLink>();
    if (!link->Open(portPath, nullptr)) return nullptr;
    return link;
  }
  void ShowWarning(std::string_view text) override { warnings.emplace_back(text); }
  void ShowInformation(std::string_view, std::string_view text) override { information.emplace_back(text); }
  bool AskYesNo(std::string_view, std::string_view) override { return answerYes; }
  void Beep() override { ++beeps; }
  double EpochNow() override { return 2000.0; }
  double TickMs() override { return tick; }
  ClockTime ComputerClock() override { return ClockTime{2026, 12, 16, 20, 0, 0}; }
  bool ProjectToChart(std::int32_t ra, std::int32_t dec, int& x, int& y) override {
    long dra = ra - centreRa;
    if (dra > 32760) dra -= 65520;
    if (dra < -32760) dra += 65520;
    const long ddec = dec - centreDec;
    if (std::labs(dra) > 2730 || std::labs(ddec) > 3640) return false;
    x = 500 - static_cast<int>(dra / 27.3);
    y = 400 - static_cast<int>(ddec / 36.4);
    return true;
  }
  void CentreChart(std::uint16_t ra, std::int16_t dec, bool mark) override {
    centreRa = ra;
    centreDec = dec;
    ++recentres;
  }
  void MarkerChanged() override {}
  void ShowCoordinatesWindow(bool open) override { coordinatesOpen = open; }
  void SetCoordinateLines(const std::string& a, const std::string& b) override { lines = {a, b}; }
  void ShowControlPanel(bool open) override { panelOpen = open; }
  void ShowCenterScopePanel(bool open) override { centerOpen = open; }
  void SetCenterScopeLines(const std::string& a, const std::string& b) override { guidance = {a, b}; }
  AltAlignChoice RunAltAlign(int) override { return altAlign; }
  void RunAlignTelescope(const std::string& name) override {
    alignPrompts.push_back(name);
    if (onAlignPrompt) onAlignPrompt(alignPrompts.size());
  }
  bool RunGeneralDialog(Settings& copy) override { return false; }
  bool RunEncoderSettingsDialog(Settings& copy) override { return false; }
  void SettingsChanged(bool) override { ++changes; }
  void MenuStateChanged() override {}

  std::string portPath;
  std::vector<int> openedPorts;
  std::vector<std::string> warnings, information, alignPrompts;
  std::vector<std::string> lines, guidance;
  bool answerYes = true, coordinatesOpen = false, panelOpen = false, centerOpen = false;
  int beeps = 0, recentres = 0, changes = 0;
  double tick = 0;
  std::int32_t centreRa = 0, centreDec = 0;
  AltAlignChoice altAlign;
  std::function<void(std::size_t)> onAlignPrompt;
};

// What the mount received once it holds at least n bytes (the last commands
// have no reply to wait for).
std::string ReceivedAtLeast(sim::DeviceSimulator& device, std::size_t n) {
  for (int i = 0; i < 200 && device.Received().size() < n; ++i) BusyWait(10);
  return device.Received();
}

std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (auto p = haystack.find(needle); p != std::string::npos; p = haystack.find(needle, p + 1)) ++n;
  return n;
}

class Lx200Session : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(mount.StartOnPty(&error)) << error;
    host.portPath = mount.SlavePath();
    settings = DefaultSettings();
    settings.scopeShowPosition = 1;
    settings.scopeShowCoordinates = 1;
    settings.scopeControlPanel = 0;
    settings.trackTelescope = 1;
  }
  sim::Lx200Simulator mount;
  FakeHost host;
  Settings settings;
};

TEST_F(Lx200Session, EnablingChecksThePortAndTheTelescope) {
  TelescopeSession session(settings, host);
  host.portPath = "";
  session.OnCommand(cmd::kEnableLx200);
  EXPECT_EQ(session.Mode(), TelescopeMode::kNone);
  ASSERT_EQ(host.warnings.size(), 1u);
  EXPECT_EQ(host.warnings[0], "Unable to open communication port!");

  host.portPath = mount.SlavePath();
  mount.SetFault(sim::Fault::kSilent);
  session.OnCommand(cmd::kEnableLx200);
  EXPECT_EQ(session.Mode(), TelescopeMode::kNone);
  ASSERT_EQ(host.warnings.size(), 2u);
  EXPECT_EQ(host.warnings[1], "An error occurred when attempting to\n\rcommunicate with the LX200 telescope!");

  mount.SetFault(sim::Fault::kNone);
  settings.commPort = 7;  // any value but 1 is COM2
  settings.scopeUpdateDelay = 2;
  session.OnCommand(cmd::kEnableLx200);
  EXPECT_EQ(session.Mode(), TelescopeMode::kLx200);
  EXPECT_EQ(host.openedPorts.back(), 7);
  EXPECT_EQ(session.PollInterval(), 500);
  EXPECT_TRUE(host.coordinatesOpen);
  EXPECT_FALSE(host.panelOpen);
  EXPECT_TRUE(session.CenterScopeEnabled());
  EXPECT_TRUE(session.SyncEnabled());

  session.OnCommand(cmd::kEnableLx200);  // toggles off
  EXPECT_EQ(session.Mode(), TelescopeMode::kNone);
  EXPECT_FALSE(host.coordinatesOpen);
  EXPECT_FALSE(session.CenterScopeEnabled());
}

TEST_F(Lx200Session, PollReadsAtItsIntervalAndTrackingRecentresOnce) {
  settings.scopeUpdateDelay = 3;  // 1000 ms
  TelescopeSession session(settings, host);
  session.OnCommand(cmd::kEnableLx200);
  ASSERT_EQ(session.Mode(), TelescopeMode::kLx200);
  host.centreRa = 5 * 2730;  // the chart shows 4 h .. 6 h, -10 .. +10 degrees
  host.centreDec = 0;
  mount.SetPosition(5.5, 2.0);
  mount.ClearReceived();
  for (int i = 1; i <= 30; ++i) {  // a 100 ms timer: every tenth tick reads
    host.tick += 100;
    session.Poll();
  }
  EXPECT_EQ(Count(mount.Received(), "#:GR#"), 3u);
  EXPECT_EQ(host.recentres, 0);  // on the chart: no redraw
  ASSERT_TRUE(session.Marker().shown);
  EXPECT_EQ(session.Marker().x, 500 - 50);
  EXPECT_EQ(host.lines, (std::vector<std::string>{"RA: 05:30.0", "Dec: +02\xB0" "00'"}));

  mount.SetPosition(8.0, 30.0);  // the telescope leaves the chart
  for (int i = 0; i < 3; ++i) {
    host.tick += 1000;
    session.Poll();
  }
  EXPECT_EQ(host.recentres, 1);
  EXPECT_EQ(host.centreRa, 8 * 2730);
  EXPECT_EQ(host.centreDec, 30 * 364);
  EXPECT_TRUE(session.Marker().shown);
  EXPECT_EQ(session.Marker().x, 500);
  EXPECT_EQ(session.Marker().y, 400);

  settings.trackTelescope = 0;  // off the chart without tracking: no marker
  mount.SetPosition(12.0, -40.0);
  host.tick += 1000;
  session.Poll();
  EXPECT_EQ(host.recentres, 1);
  EXPECT_FALSE(session.Marker().shown);

  mount.SetFault(sim::Fault::kSilent);  // a failed poll keeps what was shown
  host.lines.clear();
  host.tick += 1000;
  session.Poll();
  EXPECT_TRUE(host.lines.empty());
  EXPECT_TRUE(host.warnings.empty());
}

TEST_F(Lx200Session, IdentifyButtons) {
  TelescopeSession session(settings, host);
  EXPECT_FALSE(session.CenterScope(1, 1));  // nothing enabled
  session.OnCommand(cmd::kEnableLx200);
  EXPECT_TRUE(session.CenterScope(6.75, -16.7));
  EXPECT_NEAR(mount.TargetRaHours(), 6.75, 1e-9);
  mount.SetGotoAnswer('1');
  EXPECT_TRUE(session.CenterScope(6.75, -80));
  ASSERT_EQ(host.information.size(), 1u);
  EXPECT_EQ(host.information[0], "Object is below the local horizon\n\ror below the \"higher\" limit.");
  EXPECT_TRUE(session.Sync(1, 2));
  mount.SetFault(sim::Fault::kSilent);
  EXPECT_FALSE(session.CenterScope(6.75, -16.7));
  EXPECT_FALSE(session.Sync(1, 2));
  EXPECT_EQ(host.warnings.size(), 2u);
}

TEST_F(Lx200Session, TimeSiteAndTheControlPanel) {
  settings.scopeControlPanel = 1;
  settings.latitude = 44.6;
  settings.longitude = 63.6;
  settings.timeZone = 4;
  settings.daylightSaving = 1;
  TelescopeSession session(settings, host);
  session.OnCommand(cmd::kEnableLx200);
  EXPECT_TRUE(host.panelOpen);
  EXPECT_EQ(ReceivedAtLeast(mount, 6), "\x06#:RC#");  // the panel opens at the Center rate
  mount.ClearReceived();
  session.OnCommand(cmd::kSetScopeTime);
  session.OnCommand(cmd::kSetScopeLocation);
  EXPECT_EQ(mount.Received(), "#:SL 20:00:00##:SC 12/16/26##:St +44\xDF" "36##:Sg 063\xDF" "36##:SG +03#");
  EXPECT_TRUE(host.warnings.empty());

  mount.ClearReceived();
  session.ControlPanelButton(panel_id::kNorth, false);
  session.ControlPanelButton(panel_id::kSouth, false);  // north is moving: beep, nothing sent
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(session.Panel().labels[0], "<N>");
  session.ControlPanelButton(panel_id::kNorth, false);
  session.ControlPanelButton(panel_id::kFocusFast, false);
  session.ControlPanelButton(panel_id::kWest, false);  // focus mode: W and E beep
  session.ControlPanelButton(panel_id::kEast, false);
  EXPECT_EQ(host.beeps, 3);
  session.ControlPanelButton(panel_id::kNorth, true);  // focuser out, a pulse
  session.ControlPanelButton(panel_id::kRateGuide, false);
  EXPECT_EQ(session.Panel().labels[0], "N");
  session.ControlPanelButton(panel_id::kEast, true);  // a pulse east: no rate first
  session.OnCommand(cmd::kEnableLx200);       // disabling closes the panel: all stop
  EXPECT_FALSE(host.panelOpen);
  const std::string expected =
            "#:RC##:Mn#"                           // N starts at the Center rate
            "#:Qn#"                                // N again stops
            "#:FF##:Qn##:Qs##:Qe##:Qw##:FQ#"       // Focus F: focus mode, everything stopped
            "#:F+##:FQ#"                           // pulse out
            "#:RG##:Qn##:Qs##:Qe##:Qw##:FQ#"       // a rate ends focus mode
            "#:Me##:Qe#"                           // pulse east
            "#:Qn##:Qs##:Qe##:Qw##:FQ#";           // closing
  EXPECT_EQ(ReceivedAtLeast(mount, expected.size()), expected);
}

TEST(CenterScopeGuidance, OneStarLinesAndBeeps) {
  EncoderAlignment oneStar;
  EncoderTarget t{5.0, 20.0, false, true, true};
  Guidance g = CenterScopeGuidance(t, oneStar, 0, 0, 5.1, 25.0, 2000.0, 0);
  EXPECT_EQ(g.line1, "RA: +00h06.0m");
  EXPECT_EQ(g.line2, "Dec: +05\xB0" "00'");
  EXPECT_TRUE(g.beep);  // RA within 2 degrees
  EXPECT_TRUE(t.within1);
  EXPECT_FALSE(t.within2);
  SilenceAxesInRange(t);  // "*" silences the RA axis only
  g = CenterScopeGuidance(t, oneStar, 0, 0, 23.9, 21.0, 2000.0, 0);
  EXPECT_EQ(g.line1, "RA: -05h06.0m");
  EXPECT_TRUE(g.beep);  // now Dec is within range
  SilenceAxesInRange(t);
  g = CenterScopeGuidance(t, oneStar, 0, 0, 5.0, 20.0, 2000.0, 0);
  EXPECT_FALSE(g.beep);  // on target, both axes silenced
}

TEST(EncoderSession, AlignmentTestModeAndImproperStars) {
  sim::EncoderSimulator box;
  std::string error;
  ASSERT_TRUE(box.StartOnPty(&error)) << error;
  FakeHost host;
  host.portPath = box.SlavePath();
  Settings settings = DefaultSettings();
  settings.encoderAzResolution = settings.encoderAltResolution = 4000;
  settings.encoderClockOn = 0;
  settings.scopeShowCoordinates = 1;
  TelescopeSession session(settings, host);

  // Both alignment stars at the same place: improperly aligned, not enabled.
  settings.alignStar2Ra = settings.alignStar1Ra;
  settings.alignStar2Dec = settings.alignStar1Dec;
  host.altAlign = AltAlignChoice{AltAlignChoice::Result::kTwoStar, AltAlignChoice::Angle::kNinety};
  session.OnCommand(cmd::kEnableEncoder);
  EXPECT_EQ(session.Mode(), TelescopeMode::kNone);
  ASSERT_EQ(host.warnings.size(), 1u);
  EXPECT_EQ(host.warnings[0], "The encoder interface was \n\rimproperly aligned!");
  EXPECT_EQ(host.alignPrompts.size(), 2u);
  EXPECT_EQ(settings.encoderAltAlignAngle, 90);

  // Test Mode: no stars; the poll shows the raw axis angles.
  settings.encoderTestMode = 1;
  box.SetValues(-1000, -2000);  // counts 1000 and 0: reference at count 0
  session.OnCommand(cmd::kEnableEncoder);
  ASSERT_EQ(session.Mode(), TelescopeMode::kEncoder);
  EXPECT_EQ(session.Alignment().altZero, 0);
  host.tick += 1000;
  session.Poll();
  EXPECT_EQ(host.lines, (std::vector<std::string>{"Azim: 90.00", "Alt: 90.00"}));
  EXPECT_FALSE(session.SyncEnabled());  // two-star model

  // Disabled and enabled again: the alignment may be kept.
  session.OnCommand(cmd::kEnableEncoder);
  EXPECT_EQ(session.Mode(), TelescopeMode::kNone);
  host.altAlign = AltAlignChoice{};  // a new alignment would be cancelled
  session.OnCommand(cmd::kEnableEncoder);
  EXPECT_EQ(session.Mode(), TelescopeMode::kEncoder);

  // A silent box when enabling.
  session.OnCommand(cmd::kEnableEncoder);
  box.SetFault(sim::Fault::kSilent);
  session.OnCommand(cmd::kEnableEncoder);
  EXPECT_EQ(session.Mode(), TelescopeMode::kNone);
  EXPECT_EQ(host.warnings.back(), "An error occurred when attempting to\n\rcommunicate with the encoder interface!");
}

TEST(EncoderSession, OneStarCenterScopePanelOpensOnThePollAndBeeps) {
  sim::EncoderSimulator box;
  std::string error;
  ASSERT_TRUE(box.StartOnPty(&error)) << error;
  FakeHost host;
  host.portPath = box.SlavePath();
  Settings settings = DefaultSettings();
  settings.encoderAzResolution = settings.encoderAltResolution = 4000;
  settings.encoderClockOn = 0;
  settings.encoderTestMode = 0;
  settings.alignStar1Ra = 6.0;
  settings.alignStar1Dec = 30.0;
  TelescopeSession session(settings, host);
  box.SetValues(-1000, -1000);  // counts 1000, 1000: phi 90, theta 90 at the reference
  host.altAlign = AltAlignChoice{AltAlignChoice::Result::kOneStar, AltAlignChoice::Angle::kNinety};
  session.OnCommand(cmd::kEnableEncoder);
  ASSERT_EQ(session.Mode(), TelescopeMode::kEncoder);
  EXPECT_EQ(host.recentres, 1);  // the chart went to alignment star 1
  EXPECT_EQ(host.centreRa, 6 * 2730);

  EXPECT_TRUE(session.CenterScope(6.1, 30.0));
  host.tick += 1000;
  session.Poll();
  EXPECT_TRUE(host.centerOpen);
  EXPECT_EQ(host.guidance[0], "RA: -00h06.0m");
  EXPECT_EQ(host.beeps, 1);
  session.CenterScopeStar();
  host.tick += 1000;
  session.Poll();
  EXPECT_EQ(host.beeps, 1);

  // Selecting an alignment star needs an identified bright star.
  session.OnCommand(cmd::kAlignStar2);
  EXPECT_EQ(host.warnings.back(), "You have not yet selected\n\ra Yale Bright Star!");
  session.SetIdentifiedBrightStar("Alpha Lyr (Vega) and a long tail", 18.6156, 38.7837);
  session.OnCommand(cmd::kAlignStar2);
  EXPECT_EQ(settings.alignStar2Name.Text(), "Alpha Lyr (Vega) and a lo");
  EXPECT_DOUBLE_EQ(settings.alignStar2Ra, 18.6156);
}

}  // namespace
}  // namespace cv
