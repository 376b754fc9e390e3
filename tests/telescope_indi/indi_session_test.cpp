// The telescope session with a mount on an INDI server: what the LX200 path
// offers (coordinates, marker, Center Scope, Sync, the panel's motion
// buttons) works the same way, and a lost server is one question with the
// telescope switched off.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "telescope/indi_pointing.h"
#include "telescope/telescope_session.h"
#include "telescope_indi/indi_server.h"

namespace cv {
namespace {


class IndiHost : public TelescopeHost {
 public:
  std::unique_ptr<SerialLink> OpenPort(int) override { return nullptr; }
  void ShowWarning(std::string_view text) override { warnings.emplace_back(text); }
  void ShowInformation(std::string_view, std::string_view text) override { information.emplace_back(text); }
  bool AskYesNo(std::string_view, std::string_view text) override {
    questions.emplace_back(text);
    return false;
  }
  void Beep() override {}
  double EpochNow() override { return 2000.0; }
  double TickMs() override { return tick += 1000; }
  ClockTime ComputerClock() override { return {}; }
  // The whole sky is on the chart: x = RA code / 100, y = Dec code / 100 + 300.
  bool ProjectToChart(std::int32_t ra, std::int32_t dec, int& x, int& y) override {
    x = ra / 100;
    y = 300 - dec / 100;
    return true;
  }
  void CentreChart(std::uint16_t, std::int16_t, bool) override {}
  void MarkerChanged() override { ++markerMoves; }
  void ShowCoordinatesWindow(bool open) override { coordinatesOpen = open; }
  void SetCoordinateLines(const std::string& a, const std::string& b) override { lines = {a, b}; }
  void ShowControlPanel(bool open) override { panelOpen = open; }
  void ShowCenterScopePanel(bool) override {}
  void SetCenterScopeLines(const std::string&, const std::string&) override {}
  AltAlignChoice RunAltAlign(int) override { return {}; }
  void RunAlignTelescope(const std::string&) override {}
  bool RunGeneralDialog(Settings&) override { return false; }
  bool RunEncoderSettingsDialog(Settings&) override { return false; }
  void SettingsChanged(bool) override {}
  void MenuStateChanged() override {}
  std::unique_ptr<IndiMount> RunIndiConnect(IndiAddress& address, bool) override {
    ++dialogs;
    address = server;
    auto mount = std::make_unique<IndiMount>();
    mount->StartConnect(address);
    if (!mount->WaitFor([](const IndiMountStatus& s) { return s.link == IndiLink::kServer; }, 12000)) return nullptr;
    mount->StartDevice(address.device);
    if (!mount->WaitFor([](const IndiMountStatus& s) { return s.link == IndiLink::kDevice; }, 20000)) return nullptr;
    return mount;
  }
  void SetMountStatus(const std::string& a, const std::string&) override { activity = a; }

  IndiAddress server;
  std::vector<std::string> warnings, information, questions, lines;
  std::string activity;
  bool coordinatesOpen = false, panelOpen = false;
  int markerMoves = 0, dialogs = 0;
  double tick = 0;
};

// Polls until pred holds or ms pass.
template <typename Pred>
bool PollUntil(TelescopeSession& session, Pred pred, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    session.Poll();
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(IndiSession, DrivesTheSimulatorLikeTheLx200Path) {
  if (!indi_test::g_skip.empty()) GTEST_SKIP() << indi_test::g_skip;
  indi_test::SimulatorServer server;
  ASSERT_TRUE(server.Start());
  Settings settings;
  settings.scopeShowPosition = 1;
  settings.scopeShowCoordinates = 1;
  settings.scopeControlPanel = 1;
  settings.latitude = 89;  // Vega is up at any hour
  IndiHost host;
  host.server = IndiAddress{"127.0.0.1", server.Port(), "Telescope Simulator"};
  TelescopeSession session(settings, host);

  ASSERT_TRUE(session.OnCommand(cmd::kConnectIndi));
  ASSERT_EQ(session.Mode(), TelescopeMode::kIndi) << (host.warnings.empty() ? "" : host.warnings.back());
  EXPECT_TRUE(host.coordinatesOpen);
  EXPECT_TRUE(host.panelOpen);
  EXPECT_TRUE(session.SyncEnabled());
  // The GoTo is checked against the horizon of the site the mount reports.
  ASSERT_TRUE(server.SetProp("Telescope Simulator.GEOGRAPHIC_COORD.LAT;LONG;ELEV=89;10;0"));
  ASSERT_TRUE(PollUntil(session, [&] { return session.MountStatus().latitude == 89; }, 5000));

  // Sync near Vega, then Center Scope on it: the lines and the marker follow.
  const double vegaRa = 18.615649, vegaDec = 38.783692;
  ASSERT_TRUE(session.Sync(vegaRa, vegaDec - 0.5));
  ASSERT_TRUE(session.CenterScope(vegaRa, vegaDec));
  EXPECT_TRUE(PollUntil(session, [&] { return host.activity == "Slewing"; }, 5000)) << host.activity;
  const int movesBefore = host.markerMoves;
  EXPECT_TRUE(PollUntil(session, [&] { return host.activity == "Tracking"; }, 30000)) << host.activity;
  EXPECT_GT(host.markerMoves, movesBefore);
  ASSERT_EQ(host.lines.size(), 2u);
  // Vega, 18h36m56.3s +38d47'01": the coordinates window's minutes.
  EXPECT_EQ(host.lines[0], "RA: 18:36.9");
  EXPECT_EQ(host.lines[1], "Dec: +38\xB0" "47'");
  ASSERT_TRUE(session.Marker().shown);
  EXPECT_NEAR(session.Marker().x, std::lround(vegaRa * 2730) / 100, 1);

  // The panel's N button moves the mount north until pressed again.
  session.ControlPanelButton(panel_id::kNorth, false);
  EXPECT_TRUE(PollUntil(session, [&] { return session.MountStatus().motionState == IndiState::kBusy; }, 3000));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  session.ControlPanelButton(panel_id::kNorth, false);
  EXPECT_TRUE(PollUntil(session, [&] { return session.MountStatus().motionState != IndiState::kBusy; }, 3000));
  EXPECT_GT(session.MountStatus().decDate, vegaDec + 0.01) << "the N button did not move the mount north";

  // Below the horizon: the LX200 path's answer, an information box, and no slew.
  EXPECT_TRUE(session.CenterScope(6.0, -45));
  ASSERT_EQ(host.information.size(), 1u);
  EXPECT_EQ(host.information[0], kIndiBelowHorizonText);

  // The server dies: one question naming the loss, the telescope off.
  server.Kill();
  EXPECT_TRUE(PollUntil(session, [&] { return session.Mode() == TelescopeMode::kNone; }, 5000));
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_NE(host.questions[0].find("was lost"), std::string::npos) << host.questions[0];
  EXPECT_NE(host.questions[0].find("Reconnect"), std::string::npos) << host.questions[0];
  EXPECT_FALSE(host.coordinatesOpen);
  EXPECT_FALSE(host.panelOpen);
  EXPECT_FALSE(session.Marker().shown);
  EXPECT_TRUE(host.warnings.empty()) << host.warnings.front();
}

// Set Telescope Location and Set Telescope Time send the program's site and
// zone and the computer's clock; INDI's own indi_getprop reads them back.
TEST(IndiSession, SetTelescopeLocationAndTimeReachTheMount) {
  if (!indi_test::g_skip.empty()) GTEST_SKIP() << indi_test::g_skip;
  indi_test::SimulatorServer server;
  ASSERT_TRUE(server.Start());
  Settings settings;
  settings.latitude = -33.45;  // Santiago de Chile: 70.65 W is 289.35 E as INDI counts
  settings.longitude = 70.65;
  settings.timeZone = 4;
  settings.daylightSaving = 1;  // the clock runs UT - 3
  IndiHost host;
  host.server = IndiAddress{"127.0.0.1", server.Port(), "Telescope Simulator"};
  TelescopeSession session(settings, host);
  ASSERT_TRUE(session.OnCommand(cmd::kConnectIndi));
  ASSERT_EQ(session.Mode(), TelescopeMode::kIndi);

  ASSERT_TRUE(session.OnCommand(cmd::kSetScopeLocation));
  EXPECT_TRUE(PollUntil(session, [&] { return session.MountStatus().longitudeEast > 289; }, 5000));
  const std::string p = "Telescope Simulator.";
  EXPECT_NEAR(std::stod(server.GetProp(p + "GEOGRAPHIC_COORD.LAT")), -33.45, 1e-6);
  EXPECT_NEAR(std::stod(server.GetProp(p + "GEOGRAPHIC_COORD.LONG")), 289.35, 1e-6);
  EXPECT_DOUBLE_EQ(std::stod(server.GetProp(p + "TIME_UTC.OFFSET")), -3.0);

  settings.timeZone = -1;  // the program's zone changed; Set Telescope Time sends it
  ASSERT_TRUE(session.OnCommand(cmd::kSetScopeTime));
  EXPECT_TRUE(PollUntil(session, [&] { return session.MountStatus().offsetText == "2"; }, 5000))
      << session.MountStatus().offsetText;
  std::tm tm{};
  const std::string utc = server.GetProp(p + "TIME_UTC.UTC");
  ASSERT_NE(::strptime(utc.c_str(), "%Y-%m-%dT%H:%M:%S", &tm), nullptr) << utc;
  EXPECT_LT(std::fabs(static_cast<double>(::timegm(&tm) - std::time(nullptr))), 5.0) << utc;
  EXPECT_TRUE(host.warnings.empty()) << host.warnings.front();
}

// A GoTo the driver will not make is one warning with its words. INDI's
// simulator has no limits to trip; parked, it refuses every motion and its
// coordinates stay Idle.
TEST(IndiSession, GoToTheMountDoesNotTakeIsOneWarning) {
  if (!indi_test::g_skip.empty()) GTEST_SKIP() << indi_test::g_skip;
  indi_test::SimulatorServer server;
  ASSERT_TRUE(server.Start());
  Settings settings;
  settings.latitude = 89;
  IndiHost host;
  host.server = IndiAddress{"127.0.0.1", server.Port(), "Telescope Simulator"};
  TelescopeSession session(settings, host);
  ASSERT_TRUE(session.OnCommand(cmd::kConnectIndi));
  ASSERT_EQ(session.Mode(), TelescopeMode::kIndi);
  ASSERT_TRUE(server.SetProp("Telescope Simulator.GEOGRAPHIC_COORD.LAT;LONG;ELEV=89;10;0"));
  ASSERT_TRUE(server.SetProp("Telescope Simulator.TELESCOPE_PARK.PARK=On"));
  ASSERT_TRUE(PollUntil(session, [&] { return session.MountStatus().parked &&
                                              session.MountStatus().parkState == IndiState::kOk; }, 90000));
  ASSERT_TRUE(session.CenterScope(18.615649, 38.783692));
  EXPECT_TRUE(PollUntil(session, [&] { return !host.warnings.empty(); }, 8000));
  ASSERT_EQ(host.warnings.size(), 1u);
  EXPECT_EQ(host.warnings[0].rfind("The mount did not take the GoTo: ", 0), 0u) << host.warnings[0];
  EXPECT_NE(host.warnings[0].find("unpark"), std::string::npos) << host.warnings[0];
}

}  // namespace
}  // namespace cv
