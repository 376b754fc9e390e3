// The telescope's entry for the main window. The main window owns one
// TelescopeController and
//  - routes the menu commands 246..260 to OnCommand (after toggling the flags
//    of 248..251 as every settings command does),
//  - calls Poll on every timer tick,
//  - paints the telescope marker with PaintMarker after the chart,
//  - asks Mode() for the menu state and the timer period.
// The Identify window calls CenterScope and Sync (and enables its buttons with
// CenterScopeEnabled / SyncEnabled) and reports identified bright stars with
// SetIdentifiedBrightStar for the alignment star commands.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "telescope/telescope_session.h"
#include "telescope/ui/telescope_windows.h"

class QDialog;
class QPainter;
class QWidget;

namespace cv {


// What the controller needs from the main window.
class TelescopeChart {
 public:
  virtual ~TelescopeChart() = default;
  // Catalogue-unit position -> client pixel; true when inside the chart area.
  virtual bool ProjectToChart(std::int32_t ra, std::int32_t dec, int& x, int& y) = 0;
  // New chart centre, redrawn (with the centre marked when `mark`).
  virtual void CentreChart(std::uint16_t ra, std::int16_t dec, bool mark) = 0;
  // The marker moved: repaint the chart area.
  virtual void RepaintChart() = 0;
  // Decimal year of the program's current instant.
  virtual double EpochNow() = 0;
  // SaveUndo (when undoable) and the changed mark.
  virtual void SettingsChanged(bool undoable) = 0;
  virtual void RefreshTelescopeMenus() = 0;
  virtual void Beep() = 0;
  // Window for dialogs, and the chart area (global coordinates: the client
  // area without the status panel and the scroll bars) the panels are placed in.
  virtual QWidget* Window() = 0;
  virtual QRect ChartAreaGlobal() = 0;
};

class TelescopeController final : public QObject, private TelescopeHost {
  Q_OBJECT
 public:
  TelescopeController(Settings& settings, TelescopeChart& chart);
  ~TelescopeController() override;

  TelescopeSession& Session() { return *session_; }
  int Mode() const { return static_cast<int>(session_->Mode()); }
  bool OnCommand(int id) { return session_->OnCommand(id); }
  void Poll() { session_->Poll(); }
  // The chart area moved or changed size (the main window was moved or
  // resized): the open windows keep their place relative to the corner they
  // were put in, the coordinates window the bottom left, the panels the
  // bottom right.
  void FollowChartArea(const QRect& before, const QRect& after);
  // Inverted against the chart, or in `night` (when valid) for the red scheme.
  void PaintMarker(QPainter& painter, const QColor& night = QColor());

  bool CenterScopeEnabled() const { return session_->CenterScopeEnabled(); }
  bool SyncEnabled() const { return session_->SyncEnabled(); }
  bool CenterScope(double ra2000, double dec2000) { return session_->CenterScope(ra2000, dec2000); }
  bool Sync(double ra2000, double dec2000) { return session_->Sync(ra2000, dec2000); }
  void SetIdentifiedBrightStar(const std::string& name, double ra2000, double dec2000) {
    session_->SetIdentifiedBrightStar(name, ra2000, dec2000);
  }

  // Windows (null while closed), for tests and screenshots.
  ScopeCoordinatesWindow* CoordinatesWindow() const { return coordinates_; }
  TelescopeControlWindow* ControlWindow() const { return control_; }
  CenterScopeWindow* CenterWindow() const { return center_; }

  // Tests replace the message boxes, the modal dialogs and the port opening.
  struct Hooks {
    std::function<void(const std::string& caption, const std::string& text, bool warning)> message;
    std::function<bool(const std::string& caption, const std::string& text)> ask;
    std::function<AltAlignChoice(int currentAngle)> altAlign;
    std::function<void(const std::string& starName)> alignTelescope;
    std::function<bool(QDialog& dialog)> runDialog;  // GENERAL, MICROGUIDER: true on OK
    std::function<std::unique_ptr<SerialLink>(int commPort)> openPort;
    // Connect to INDI Server: gets the dialog (not yet shown) and returns
    // true for OK, as exec() would.
    std::function<bool(IndiConnectDialog& dialog)> indiConnect;
  };
  Hooks& TestHooks() { return hooks_; }

 private:
  // TelescopeHost.
  std::unique_ptr<SerialLink> OpenPort(int commPort) override;
  void ShowWarning(std::string_view text) override;
  void ShowInformation(std::string_view caption, std::string_view text) override;
  bool AskYesNo(std::string_view caption, std::string_view text) override;
  void Beep() override { chart_.Beep(); }
  double EpochNow() override { return chart_.EpochNow(); }
  double TickMs() override;
  ClockTime ComputerClock() override { return SystemClockTime(); }
  bool ProjectToChart(std::int32_t ra, std::int32_t dec, int& x, int& y) override {
    return chart_.ProjectToChart(ra, dec, x, y);
  }
  void CentreChart(std::uint16_t ra, std::int16_t dec, bool mark) override { chart_.CentreChart(ra, dec, mark); }
  void MarkerChanged() override { chart_.RepaintChart(); }
  void ShowCoordinatesWindow(bool open) override;
  void SetCoordinateLines(const std::string& line1, const std::string& line2) override;
  void ShowControlPanel(bool open) override;
  void ShowCenterScopePanel(bool open) override;
  void SetCenterScopeLines(const std::string& line1, const std::string& line2) override;
  AltAlignChoice RunAltAlign(int currentAngle) override;
  void RunAlignTelescope(const std::string& starName) override;
  bool RunGeneralDialog(Settings& copy) override;
  bool RunEncoderSettingsDialog(Settings& copy) override;
  void SettingsChanged(bool undoable) override { chart_.SettingsChanged(undoable); }
  void MenuStateChanged() override { chart_.RefreshTelescopeMenus(); }
  std::unique_ptr<IndiMount> RunIndiConnect(IndiAddress& address, bool reconnect) override;
  void SetMountStatus(const std::string& activity, const std::string& message) override;

  void PlaceBottomLeft(QWidget* w);
  void PlaceBottomRight(QWidget* w);

  Settings& settings_;
  TelescopeChart& chart_;
  std::unique_ptr<TelescopeSession> session_;
  QPointer<ScopeCoordinatesWindow> coordinates_;
  QPointer<TelescopeControlWindow> control_;
  QPointer<CenterScopeWindow> center_;
  Hooks hooks_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  bool closingByProgram_ = false;
};

}  // namespace cv
