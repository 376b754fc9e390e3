// The telescope's windows driven by their control ids, headless, with the
// simulated mount on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QListWidget>
#include <QWidget>
#include <chrono>
#include <thread>

#include "settings/settings_file.h"
#include "telescope/ui/telescope_controller.h"
#include "telescope_sim/device_sim.h"

// Fontconfig keeps its configuration for the life of the process; the leak
// checker is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cv {
namespace {

// Creates one QApplication for the whole process on the first call and hands back the same one
// afterwards. argc and argv are static because QApplication keeps references to them for as long
// as it lives. Every test calls this before it builds a widget.
QApplication* App() {
  static int argc = 1;
  static char name[] = "test_telescope_qt";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

// A 200×200 chart with pixel (100,100) at the centre last passed to CentreChart. It counts
// recentres, repaints, settings changes and beeps so the tests can check what the controller asked
// of the chart.
class FakeChart : public TelescopeChart {
 public:
  bool ProjectToChart(std::int32_t ra, std::int32_t dec, int& x, int& y) override {
    // One pixel per 100 codes. Example: with the centre at 0,0, RA code 500 and Dec code -300 give
    // x=105, y=103. A point that falls outside 0..199 on either axis is reported as off the chart.
    x = 100 + (ra - centreRa) / 100;
    y = 100 - (dec - centreDec) / 100;
    return x >= 0 && x < 200 && y >= 0 && y < 200;
  }
  void CentreChart(std::uint16_t ra, std::int16_t dec, bool) override {
    centreRa = ra;
    centreDec = dec;
    ++recentres;
  }
  void RepaintChart() override { ++repaints; }
  double EpochNow() override { return 2000.0; }
  void SettingsChanged(bool undoable) override { ++changes; }
  void RefreshTelescopeMenus() override {}
  void Beep() override { ++beeps; }
  QWidget* Window() override { return nullptr; }
  QRect ClientRectGlobal() override { return QRect(0, 0, 800, 600); }

  std::int32_t centreRa = 0, centreDec = 0;
  int recentres = 0, repaints = 0, changes = 0, beeps = 0;
};

// Each test gets a simulated LX200 on a pseudo-terminal and settings with the coordinates window,
// the position marker and the control panel turned on. The controller's hooks send every port
// opening to the simulator and collect message boxes into messages, so no real serial port or
// dialog box is involved.
class TelescopeWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    std::string error;
    // Without a pseudo-terminal the fixture cannot run, so the test stops here with the reason.
    ASSERT_TRUE(mount.StartOnPty(&error)) << error;
    settings = DefaultSettings();
    settings.scopeShowCoordinates = 1;
    settings.scopeShowPosition = 1;
    settings.scopeControlPanel = 1;
    controller = std::make_unique<TelescopeController>(settings, chart);
    auto& hooks = controller->TestHooks();
    // The port number is ignored, so any port opens the simulator's slave end. A failed open gives
    // nullptr, which the controller sees as a port that could not be opened.
    hooks.openPort = [this](int) -> std::unique_ptr<SerialLink> {
      auto link = std::make_unique<TtySerialLink>();
      if (!link->Open(mount.SlavePath(), nullptr)) return nullptr;
      return link;
    };
    // Only the message text is kept; the title and the flag are dropped.
    hooks.message = [this](const std::string&, const std::string& text, bool) { messages.push_back(text); };
  }
  // Checks up to 200 times, 10 ms apart (about 2 s), until at least n bytes have arrived. It
  // returns whatever came even when that is fewer, so the caller's comparison shows the shortfall.
  std::string WaitForReceived(std::size_t n) {
    for (int i = 0; i < 200 && mount.Received().size() < n; ++i) BusyWait(10);
    return mount.Received();
  }
  sim::Lx200Simulator mount;
  Settings settings;
  FakeChart chart;
  std::unique_ptr<TelescopeController> controller;
  std::vector<std::string> messages;
};

TEST_F(TelescopeWindows, CoordinatesWindowAndMarkerFollowThePoll) {
  // 0.05 h is 3.0 minutes of RA and 0.5° is 30', the values the window's lines must show after a
  // poll.
  mount.SetPosition(0.05, 0.5);
  controller->OnCommand(cmd::kEnableLx200);
  ASSERT_EQ(controller->Mode(), 1);
  ASSERT_NE(controller->CoordinatesWindow(), nullptr);
  EXPECT_TRUE(controller->CoordinatesWindow()->isVisible());
  EXPECT_EQ(controller->CoordinatesWindow()->objectName(), "LX200_COORDINATES");
  BusyWait(150);
  controller->Poll();
  EXPECT_EQ(controller->CoordinatesWindow()->Line(1), "RA: 00:03.0");
  EXPECT_EQ(controller->CoordinatesWindow()->Line(2), QString::fromUtf8("Dec: +00°30'"));
  ASSERT_TRUE(controller->Session().Marker().shown);

  // The marker: a circle and four ticks around the telescope's pixel.
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    controller->PaintMarker(p);
  }
  const int x = controller->Session().Marker().x, y = controller->Session().Marker().y;
  auto lit = [&](int px, int py) { return image.pixelColor(px, py) != QColor(Qt::black); };
  // The circle's radius is checked with a one-pixel tolerance on both axes to allow for
  // anti-aliasing.
  EXPECT_TRUE(lit(x + 14, y - 1) || lit(x + 15, y - 1) || lit(x + 14, y - 2) || lit(x + 15, y - 2));  // on the circle
  EXPECT_NE(image.pixelColor(x + 20, y), QColor(Qt::black));  // on a tick
  EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::black));       // the centre stays clear

  // A second Enable LX200 switches the telescope off, and both windows are gone.
  controller->OnCommand(cmd::kEnableLx200);
  EXPECT_EQ(controller->CoordinatesWindow(), nullptr);
  EXPECT_EQ(controller->ControlWindow(), nullptr);
}

// The test plays the panel's buttons and checks what reaches the mount. The sequence: South at the
// centring rate starts a move; North while South is moving beeps and sends nothing; Focus Slow
// relabels the buttons; West has no label in focus mode and beeps; South with Pulse checked pulses
// the focuser.
TEST_F(TelescopeWindows, ControlPanelButtonsByIdAndBeeps) {
  controller->OnCommand(cmd::kEnableLx200);
  TelescopeControlWindow* panel = controller->ControlWindow();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->Control(panel_id::kRateCentre)->isChecked());
  // Waits for the connect traffic and then clears the log, so the expected string holds only what
  // the buttons sent.
  WaitForReceived(6);
  mount.ClearReceived();
  panel->Control(panel_id::kSouth)->click();
  EXPECT_EQ(panel->Control(panel_id::kSouth)->text(), "<S>");
  panel->Control(panel_id::kNorth)->click();  // south is moving: beep, nothing sent
  EXPECT_EQ(chart.beeps, 1);
  panel->Control(panel_id::kFocusSlow)->click();
  EXPECT_EQ(panel->Control(panel_id::kNorth)->text(), "O");
  EXPECT_EQ(panel->Control(panel_id::kWest)->text(), "");
  panel->Control(panel_id::kWest)->click();
  EXPECT_EQ(chart.beeps, 2);
  static_cast<QCheckBox*>(panel->Control(panel_id::kPulse))->setChecked(true);
  panel->Control(panel_id::kSouth)->click();  // a pulse of the focuser inwards
  // Each command goes out with a leading '#'. In order: centring rate and move south, slow focus,
  // a stop for each of the four directions, then the focuser pulse (stop, move in, stop).
  const std::string expected = "#:RC##:Ms##:FS##:Qn##:Qs##:Qe##:Qw##:FQ##:F-##:FQ#";
  EXPECT_EQ(WaitForReceived(expected.size()), expected);
}

// Bad replies make the connect fail with the communication error and leave the mode at 0. After
// the simulator stops, a Center Scope fails with the same text and a poll adds no message.
// Switching off still works.
TEST_F(TelescopeWindows, FailuresShowTheirMessagesAndLeaveTheProgramUsable) {
  mount.SetFault(sim::Fault::kMalformed);
  controller->OnCommand(cmd::kEnableLx200);
  EXPECT_EQ(controller->Mode(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], std::string(kLx200CommErrorText));
  mount.SetFault(sim::Fault::kNone);
  controller->OnCommand(cmd::kEnableLx200);
  ASSERT_EQ(controller->Mode(), 1);
  mount.Stop();  // the adapter is pulled out
  EXPECT_FALSE(controller->CenterScope(1, 1));
  EXPECT_EQ(messages.back(), std::string(kLx200CommErrorText));
  BusyWait(150);
  controller->Poll();  // silently skipped
  EXPECT_EQ(messages.size(), 2u);
  controller->OnCommand(cmd::kEnableLx200);  // and it can be switched off
  EXPECT_EQ(controller->Mode(), 0);
}

TEST_F(TelescopeWindows, SettingsDialogs) {
  // GENERAL opens on the stored values and writes the checked ones on OK.
  settings.scopeUpdateDelay = 9;  // out of range: "0.1 seconds" is checked
  settings.commPort = 2;
  controller->TestHooks().runDialog = [](QDialog& d) {
    auto* g = static_cast<GeneralDialog*>(&d);
    EXPECT_TRUE(g->Radio(3)->isChecked());
    EXPECT_TRUE(g->Radio(8)->isChecked());
    g->Radio(6)->setChecked(true);
    g->Radio(7)->setChecked(true);
    g->accept();
    return d.result() == QDialog::Accepted;
  };
  controller->OnCommand(cmd::kGeneralSettings);
  // The test expects radios 6 and 7 to store an update delay of 3 and port 1. Those values reach
  // the chart through exactly one SettingsChanged call.
  EXPECT_EQ(settings.scopeUpdateDelay, 3);
  EXPECT_EQ(settings.commPort, 1);
  EXPECT_EQ(chart.changes, 1);

  // MICROGUIDER refuses 1023 and 32769 with a beep and keeps the dialog open.
  controller->TestHooks().runDialog = [this](QDialog& d) {
    auto* m = static_cast<EncoderSettingsDialog*>(&d);
    for (const char* bad : {"1023", "32769", "12x"}) {
      m->Edit(3)->setText(bad);
      m->accept();
      EXPECT_EQ(d.result(), QDialog::Rejected) << bad;
      EXPECT_EQ(m->Edit(3)->selectedText(), bad);
    }
    EXPECT_EQ(chart.beeps, 3);
    m->Edit(3)->setText("8192");
    m->Edit(5)->setText("1024");
    m->Check(8)->setChecked(true);
    m->accept();
    return d.result() == QDialog::Accepted;
  };
  // The alignment is set first so the test can see that saving encoder settings clears it.
  controller->Session().Alignment().aligned = true;
  controller->OnCommand(cmd::kEncoderSettings);
  EXPECT_EQ(settings.encoderAzResolution, 8192);
  EXPECT_EQ(settings.encoderAltResolution, 1024);
  EXPECT_EQ(settings.encoderTestMode, 1);
  EXPECT_FALSE(controller->Session().Alignment().aligned);
}

TEST(AltAlign, ButtonsGiveTheChoice) {
  App();
  // Opened with 90, control 101 starts checked. Choosing 102 and pressing control 4 must give
  // two-star with the angle skipped.
  AltAlignDialog dialog(nullptr, 90);
  EXPECT_TRUE(dialog.Control(101)->isChecked());
  EXPECT_FALSE(dialog.Control(102)->isChecked());
  static_cast<QRadioButton*>(dialog.Control(102))->setChecked(true);
  dialog.Control(4)->click();
  EXPECT_EQ(dialog.Choice().result, AltAlignChoice::Result::kTwoStar);
  EXPECT_EQ(dialog.Choice().angle, AltAlignChoice::Angle::kSkip);
}

// The encoder box is aligned on one star at 6h +30°, with the clock and test mode off. Center
// Scope is then asked for a point one degree north. The panel shows the remaining offset and beeps
// until its star button is pressed; after that a further poll adds no beep.
TEST(CenterScopePanel, BeepsUntilStarIsPressed) {
  App();
  sim::EncoderSimulator box;
  std::string error;
  ASSERT_TRUE(box.StartOnPty(&error)) << error;
  Settings settings = DefaultSettings();
  settings.encoderAzResolution = settings.encoderAltResolution = 4000;
  settings.encoderClockOn = 0;
  settings.encoderTestMode = 0;
  settings.alignStar1Ra = 6.0;
  settings.alignStar1Dec = 30.0;
  FakeChart chart;
  TelescopeController controller(settings, chart);
  auto& hooks = controller.TestHooks();
  hooks.openPort = [&](int) -> std::unique_ptr<SerialLink> {
    auto link = std::make_unique<TtySerialLink>();
    if (!link->Open(box.SlavePath(), nullptr)) return nullptr;
    return link;
  };
  // Stands in for the alignment dialogs: one star at ninety degrees is chosen, and each star
  // prompt is recorded instead of shown.
  hooks.altAlign = [](int) {
    return AltAlignChoice{AltAlignChoice::Result::kOneStar, AltAlignChoice::Angle::kNinety};
  };
  std::vector<std::string> prompts;
  hooks.alignTelescope = [&](const std::string& name) { prompts.push_back(name); };
  box.SetValues(-1000, -1000);
  controller.OnCommand(cmd::kEnableEncoder);
  ASSERT_EQ(controller.Mode(), 2);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_TRUE(controller.SyncEnabled());
  EXPECT_TRUE(controller.CenterScope(6.0, 31.0));  // one degree north of where it points
  BusyWait(150);
  controller.Poll();
  ASSERT_NE(controller.CenterWindow(), nullptr);
  // The lines show what is left to move: no RA offset and one degree of Dec.
  EXPECT_EQ(controller.CenterWindow()->Line(3), "RA: +00h00.0m");
  EXPECT_EQ(controller.CenterWindow()->Line(4), QString::fromUtf8("Dec: -01°00'"));
  EXPECT_EQ(chart.beeps, 1);
  controller.CenterWindow()->findChild<QAbstractButton*>("5")->click();  // "*"
  BusyWait(150);
  controller.Poll();
  EXPECT_EQ(chart.beeps, 1);
  controller.CenterWindow()->findChild<QAbstractButton*>("1")->click();  // OK closes it
  EXPECT_FALSE(controller.Session().CenterScopeOpen());
}

}  // namespace
}  // namespace cv

namespace cv {
namespace {

// Connect to INDI Server: a bad entry is named under the fields without any
// connecting; a port nobody listens on is reported within the time-out while
// the window's event loop keeps running; Cancel closes at once.
TEST(IndiConnectWindow, RefusalsShowInTheDialog) {
  // The dialog opens on localhost:7624. Bad host or port text is refused with a message under the
  // fields, before any connection is tried. Port 1 has to come back as refused within 7 s while
  // the test pumps events, because the status changes only as the event loop runs.
  App();
  IndiAddress address;
  IndiConnectDialog dialog(nullptr, address, false);
  auto* host = dialog.findChild<QLineEdit*>("host");
  auto* port = dialog.findChild<QLineEdit*>("port");
  ASSERT_TRUE(host && port);
  EXPECT_EQ(host->text(), "localhost");
  EXPECT_EQ(port->text(), "7624");

  host->setText("bad host");
  dialog.StartConnect();
  EXPECT_EQ(dialog.StatusText(), "Host: a host name holds letters, digits, '.', '-' and '_' only");
  host->setText("127.0.0.1");
  port->setText("0");
  dialog.StartConnect();
  EXPECT_EQ(dialog.StatusText(), "Port: port must be a whole number within 1..65535");

  port->setText("1");  // tcpmux: nothing listens there on a desktop
  dialog.StartConnect();
  EXPECT_TRUE(dialog.StatusText().startsWith("Connecting to 127.0.0.1:1"));
  const auto start = std::chrono::steady_clock::now();
  while (!dialog.StatusText().contains("127.0.0.1:1 refused") &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(7)) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(dialog.StatusText().contains("127.0.0.1:1 refused")) << dialog.StatusText().toStdString();
  // After a refusal the device list stays empty and OK stays disabled, so no mount can be taken.
  EXPECT_EQ(dialog.Devices()->count(), 0);
  EXPECT_FALSE(dialog.findChild<QAbstractButton*>("ok")->isEnabled());
  dialog.reject();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.TakeMount(), nullptr);
}

}  // namespace
}  // namespace cv
