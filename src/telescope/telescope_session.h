// The telescope as the program sees it: which device is enabled
// (telescopeMode), the periodic poll with its cadence, the telescope marker
// and Track Telescope, the menu commands 246..260, the Identify window's
// Center Scope and Sync, the alignment of the encoder interface and the
// Center Scope guidance. Plain code over Settings and a TelescopeHost; the
// windows live in telescope/ui.
//
// Exchanges are synchronous: a silent device holds the program for the
// time-out of each missing byte (1 s in most exchanges); a vanished device
// ends every exchange at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "astro/time_scales.h"
#include "common/command_ids.h"
#include "settings/settings.h"
#include "telescope/control_panel.h"
#include "telescope/encoder.h"
#include "telescope/indi_address.h"
#include "telescope/indi_mount.h"
#include "telescope/lx200.h"
#include "telescope/serial_link.h"

namespace cv {

// The Telescope Control panel's own buttons for a mount on an INDI server.
namespace panel_id {
inline constexpr int kAbort = 21, kPark = 22, kUnpark = 23, kTracking = 24;
}  // namespace panel_id

enum class TelescopeMode { kNone = 0, kLx200 = 1, kEncoder = 2, kIndi = 3 };

inline constexpr std::string_view kIndiMessageCaption = "INDI Message";

// The driver's rate for a rate button of the panel: Guide the slowest,
// Slew the fastest, Center and Find spread between. -1 without rates.
int IndiRateForPanel(int panelRate, int rateCount);

// Polling interval for scopeUpdateDelay 0..3; other values keep `current`.
int PollIntervalFor(int scopeUpdateDelay, int current);

struct TelescopeMarker {
  bool shown = false;
  int x = 0, y = 0;  // client pixels
};

struct EncoderTarget {
  double ra = 0, dec = 0;  // hours, degrees, 2000.0
  bool pending = false;
  bool beep1 = false, beep2 = false;    // first axis (RA, azimuth), second (Dec, altitude)
  bool within1 = false, within2 = false;
};

struct AltAlignChoice {
  enum class Result { kCancel, kOneStar, kTwoStar } result = Result::kCancel;
  enum class Angle { kZero, kNinety, kSkip } angle = Angle::kZero;
};

// The Center Scope panel's two lines and whether to beep, from the current
// position and the target. One-star model: ra/dec for 2000.0 compared with
// the target. Two-star model: axis angles phi/theta compared with the
// target's, computed for the date (epochNow) and clock.
struct Guidance {
  std::string line1, line2;
  bool beep = false;
};
Guidance CenterScopeGuidance(EncoderTarget& target, const EncoderAlignment& alignment, double phi, double theta,
                             double ra2000, double dec2000, double epochNow, double clockMinutes);
// The panel's "*": stops the beep of each axis now within range.
void SilenceAxesInRange(EncoderTarget& target);

class TelescopeHost {
 public:
  virtual ~TelescopeHost() = default;
  // The port of commPort opened and set up; null when it cannot be opened.
  virtual std::unique_ptr<SerialLink> OpenPort(int commPort) = 0;
  // Message box captioned "CVA Error", warning icon.
  virtual void ShowWarning(std::string_view text) = 0;
  virtual void ShowInformation(std::string_view caption, std::string_view text) = 0;
  virtual bool AskYesNo(std::string_view caption, std::string_view text) = 0;
  virtual void Beep() = 0;
  // Decimal year of the program's current instant (chart time).
  virtual double EpochNow() = 0;
  // Milliseconds on a steady clock.
  virtual double TickMs() = 0;
  virtual ClockTime ComputerClock() = 0;

  // The chart: projection of a catalogue-unit position; true when it falls
  // inside the chart area.
  virtual bool ProjectToChart(std::int32_t ra, std::int32_t dec, int& x, int& y) = 0;
  // Sets the chart centre (catalogue units) and redraws the chart; with
  // `mark` the centre is marked (alignment stars).
  virtual void CentreChart(std::uint16_t ra, std::int16_t dec, bool mark) = 0;
  virtual void MarkerChanged() = 0;

  // Windows: opening one that is open reopens it.
  virtual void ShowCoordinatesWindow(bool open) = 0;
  virtual void SetCoordinateLines(const std::string& line1, const std::string& line2) = 0;
  virtual void ShowControlPanel(bool open) = 0;
  virtual void ShowCenterScopePanel(bool open) = 0;
  virtual void SetCenterScopeLines(const std::string& line1, const std::string& line2) = 0;

  // Dialogs.
  virtual AltAlignChoice RunAltAlign(int currentAngle) = 0;
  // "Point telescope very accurately at:" the star, after the chart was
  // centred on it; returns when the user continues.
  virtual void RunAlignTelescope(const std::string& starName) = 0;
  // GENERAL / MICROGUIDER on a copy; true on OK.
  virtual bool RunGeneralDialog(Settings& copy) = 0;
  virtual bool RunEncoderSettingsDialog(Settings& copy) = 0;
  // The settings were changed by a command (changed mark; undo when asked).
  virtual void SettingsChanged(bool undoable) = 0;
  virtual void MenuStateChanged() = 0;

  // A mount on an INDI server: the connection dialog (host, port, device
  // from the server's list), started at once when `reconnect`. Returns the
  // mount with its device connected, or null when the user gave up; the
  // address holds what was chosen.
  virtual std::unique_ptr<IndiMount> RunIndiConnect(IndiAddress& address, bool reconnect) { return nullptr; }
  // The mount's activity and the driver's latest message, under the
  // coordinates and on the control panel.
  virtual void SetMountStatus(const std::string& activity, const std::string& message) {}
  // The computer's clock: a mount's coordinates are of today's date,
  // whatever instant the chart shows.
  virtual Instant ClockNow();
};

class TelescopeSession : private PanelOutput {
 public:
  TelescopeSession(Settings& settings, TelescopeHost& host);
  ~TelescopeSession() override;

  TelescopeMode Mode() const { return mode_; }
  int PollInterval() const { return pollInterval_; }
  const TelescopeMarker& Marker() const { return marker_; }
  const EncoderAlignment& Alignment() const { return alignment_; }
  EncoderAlignment& Alignment() { return alignment_; }
  const EncoderTarget& Target() const { return target_; }
  const ControlPanelState& Panel() const { return panel_; }
  bool CoordinatesOpen() const { return coordinatesOpen_; }
  bool ControlPanelOpen() const { return controlOpen_; }
  bool CenterScopeOpen() const { return centerOpen_; }

  // Commands 246..260 (the flags of 248..251 are toggled by the command
  // dispatch before this runs). Returns false for ids it does not handle.
  bool OnCommand(int id);
  // Every timer tick.
  void Poll();

  // The Identify window's buttons. True when the window closes.
  bool CenterScopeEnabled() const { return mode_ != TelescopeMode::kNone; }
  bool SyncEnabled() const {
    return mode_ == TelescopeMode::kLx200 || mode_ == TelescopeMode::kIndi ||
           (mode_ == TelescopeMode::kEncoder && !alignment_.twoStar);
  }
  // The INDI mount's last status (link kOff when none).
  const IndiMountStatus& MountStatus() const { return indiStatus_; }
  const IndiAddress& IndiServer() const { return indiAddress_; }
  bool CenterScope(double ra2000, double dec2000);
  bool Sync(double ra2000, double dec2000);
  // The last bright star identified (for the alignment star commands).
  void SetIdentifiedBrightStar(const std::string& name, double ra2000, double dec2000);
  void ClearIdentifiedBrightStar() { brightStarSelected_ = false; }

  // Panels.
  void ControlPanelButton(int id, bool pulse);
  void ControlPanelClosedByUser();  // the window's own close
  void CenterScopeStar();
  void CenterScopeClosedByUser();
  void CoordinatesClosedByUser() { coordinatesOpen_ = false; }

  // Ends everything (program exit): panels closed, port closed.
  void Shutdown();

 private:
  // PanelOutput.
  void Send(std::string_view text) override;
  void Wait(int ms) override;
  void Beep() override { host_.Beep(); }

  void ToggleLx200();
  void ToggleEncoder();
  void ConnectIndi(bool reconnect);
  void EndIndi();
  void PollIndi();
  void SendIndiSiteOrTime(bool site);
  bool IndiPanelButton(int id);
  void SendIndi(std::string_view text);
  bool AlignEncoder();
  bool EncoderSyncOneStar(double ra2000, double dec2000);
  bool RecordStar(int slot, double ra2000, double dec2000);
  void SetResolution();
  void SelectAlignmentStar(int slot);
  void OpenCoordinates(bool open);
  void OpenControlPanel(bool open);
  void OpenCenterScope(bool open);
  void ClosePort();
  void EraseMarker();
  void ShowTelescopePosition(double ra2000, double dec2000);
  void ShowRaDecLines(double ra2000, double dec2000);
  double ClockNow() const;
  EncoderAxes Axes() const;

  Settings& settings_;
  TelescopeHost& host_;
  std::unique_ptr<SerialLink> link_;
  std::unique_ptr<IndiMount> indi_;
  IndiAddress indiAddress_;
  IndiMountStatus indiStatus_;
  bool watchGoTo_ = false;  // a GoTo was sent: an alert on the coordinates is its refusal
  bool goToAnswered_ = false;  // the mount moved (Busy) or took it (Ok) since
  double goToSentMs_ = 0;
  // The site or time was sent: the mount's next report of it (by its count)
  // says whether it was taken; an alert is its refusal.
  std::optional<std::uint64_t> watchSite_, watchTime_;
  TelescopeMode mode_ = TelescopeMode::kNone;
  int pollInterval_ = 100;
  double lastPollTime_ = 0;
  TelescopeMarker marker_;
  EncoderAlignment alignment_;
  EncoderTarget target_;
  ControlPanelState panel_;
  bool coordinatesOpen_ = false, controlOpen_ = false, centerOpen_ = false;
  bool brightStarSelected_ = false;
  std::string identifiedName_;
  double identifiedRa_ = 0, identifiedDec_ = 0;
};

}  // namespace cv
