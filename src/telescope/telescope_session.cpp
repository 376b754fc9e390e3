/*
 * Runs the telescope side of the program: a session is in at most one mode at a time (LX200 on a
 * serial link, an encoder interface on the same port, or an INDI mount), and the menu commands
 * switch between them through OnCommand. Every mode shares the periodic Poll, which reads the
 * position, fills the coordinates window, redraws the chart marker and, for encoders, drives the
 * Center Scope guidance. GoTo, Sync and the control panel's buttons are routed by mode to the
 * LX200 link or to the INDI mount. The INDI path also watches the mount's update counters so that
 * a refused GoTo, site or time can be reported once the mount answers.
 */
#include "telescope/telescope_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "astro/precession.h"
#include "clock/site_clock.h"
#include "common/sky_codes.h"
#include "telescope/indi_pointing.h"
#include "text/angle_format.h"

namespace cv {

namespace {

constexpr double kEpoch2000 = 2000.0;
constexpr double kGuidanceRangeDeg = 2.0;

// Formats "label: value" with two decimals; a non-finite value prints as 0 and the clamp to ±1e6
// keeps the text within the 64-byte buffer.
std::string Decimals2(const char* label, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s: %.2f", label, std::isfinite(v) ? std::clamp(v, -1e6, 1e6) : 0.0);
  return buf;
}

}  // namespace

// Maps the update-delay setting 0..3 to a poll period in milliseconds; any other value keeps the
// current period unchanged.
int PollIntervalFor(int scopeUpdateDelay, int current) {
  switch (scopeUpdateDelay) {
    case 0: return 100;
    case 1: return 250;
    case 2: return 500;
    case 3: return 1000;
    default: return current;
  }
}

// Builds the two guidance lines and sets the in-range flags. An axis counts as in range only while
// its beep flag is still armed, so an axis silenced by SilenceAxesInRange stops beeping until a
// new target re-arms it.
Guidance CenterScopeGuidance(EncoderTarget& t, const EncoderAlignment& a, double phi, double theta, double ra2000,
                             double dec2000, double epochNow, double clockMinutes) {
  Guidance g;
  if (a.twoStar) {
    // The target is kept at J2000; it is precessed to the current epoch and turned into encoder
    // angles so it can be compared with the raw angles phi and theta.
    double tra = t.ra, tdec = t.dec;
    Precess(tra, tdec, kEpoch2000, epochNow);
    double phiT = 0, thetaT = 0;
    SkyToEncoder(a, tra, tdec, clockMinutes, phiT, thetaT);
    const double dTheta = theta - thetaT;
    double dPhi = phi - phiT;
    // Wraps the azimuth difference into -180..180, so the shorter way round is shown: phi 359 and
    // target 1 give 358, which becomes -2.
    if (dPhi > 180) dPhi -= 360;
    if (dPhi < -180) dPhi += 360;
    g.line1 = Decimals2("Azim", dPhi);
    g.line2 = Decimals2("Alt", dTheta);
    t.within1 = t.beep1 && std::fabs(dPhi) < kGuidanceRangeDeg;
    t.within2 = t.beep2 && std::fabs(dTheta) < kGuidanceRangeDeg;
  } else {
    const double dDec = dec2000 - t.dec;
    double dRa = ra2000 - t.ra;
    // The RA difference is in hours, wrapped into -12..12; the sign is printed separately and the
    // magnitude is formatted.
    if (dRa > 12) dRa -= 24;
    if (dRa < -12) dRa += 24;
    const char* sign = dRa < 0 ? "-" : "+";
    dRa = std::fabs(dRa);
    g.line1 = std::string("RA: ") + sign + FormatRaHmMarked(dRa);
    g.line2 = "Dec: " + FormatSignedDm(dDec);
    // The range of 2 degrees is compared in hours here: 2/15 h, which is 8 minutes of RA.
    t.within1 = t.beep1 && dRa < kGuidanceRangeDeg / 15.0;
    t.within2 = t.beep2 && std::fabs(dDec) < kGuidanceRangeDeg;
  }
  g.beep = t.within1 || t.within2;
  return g;
}

// Disarms the beep of each axis that is in range now; the other axis keeps beeping until it is
// reached too.
void SilenceAxesInRange(EncoderTarget& t) {
  if (t.within1) t.beep1 = false;
  if (t.within2) t.beep2 = false;
}

Instant TelescopeHost::ClockNow() { return ClockInstant(); }

// Picks a slew-rate index from the mount's list for a panel rate, spread evenly over the list.
// With 4 rates (last 3): guide 0, centre 4/3 = 1, find 7/3 = 2, slew 3. With a single rate every
// panel rate gives 0. With no rates it returns -1 and no rate is sent.
int IndiRateForPanel(int panelRate, int rateCount) {
  if (rateCount <= 0) return -1;
  const int last = rateCount - 1;
  switch (panelRate) {
    case panel_id::kRateGuide: return 0;
    case panel_id::kRateCentre: return (last + 1) / 3;
    case panel_id::kRateFind: return (2 * last + 1) / 3;
    default: return last;
  }
}

TelescopeSession::TelescopeSession(Settings& settings, TelescopeHost& host) : settings_(settings), host_(host) {}

TelescopeSession::~TelescopeSession() = default;

// Minutes on the encoder clock, taken from the host's tick count; the clock switch setting is
// passed on with it.
double TelescopeSession::ClockNow() const { return ClockMinutes(settings_.encoderClockOn != 0, host_.TickMs()); }

EncoderAxes TelescopeSession::Axes() const {
  return ClampedAxes(settings_.encoderAzResolution, settings_.encoderAltResolution, settings_.encoderAzReverse != 0,
                     settings_.encoderAltReverse != 0);
}

// Words for the mount go to INDI in INDI mode and to the serial link otherwise; with no link open
// they are dropped.
void TelescopeSession::Send(std::string_view text) {
  if (mode_ == TelescopeMode::kIndi) {
    SendIndi(text);
    return;
  }
  if (link_) link_->SendText(text);
}

// The panel speaks the LX200 motion words; on an INDI mount each is the
// matching property. The focuser is a device of its own there: its words
// are dropped.
void TelescopeSession::SendIndi(std::string_view text) {
  if (!indi_) return;
  struct Motion {
    std::string_view text;
    IndiDirection direction;
    bool start;
  };
  // Each LX200 move or stop word maps to one direction; start is true for a move and false for a
  // stop.
  static constexpr Motion kMotions[] = {
      {kLx200MoveNorth, IndiDirection::kNorth, true}, {kLx200MoveSouth, IndiDirection::kSouth, true},
      {kLx200MoveEast, IndiDirection::kEast, true},   {kLx200MoveWest, IndiDirection::kWest, true},
      {kLx200StopNorth, IndiDirection::kNorth, false}, {kLx200StopSouth, IndiDirection::kSouth, false},
      {kLx200StopEast, IndiDirection::kEast, false},   {kLx200StopWest, IndiDirection::kWest, false},
  };
  struct Rate {
    std::string_view text;
    int panelRate;
  };
  static constexpr Rate kRates[] = {{kLx200RateSlew, panel_id::kRateSlew},
                                    {kLx200RateFind, panel_id::kRateFind},
                                    {kLx200RateCentre, panel_id::kRateCentre},
                                    {kLx200RateGuide, panel_id::kRateGuide}};
  // ok stays true for words that match no entry (the focuser words), so they are dropped without a
  // warning.
  std::string error;
  bool ok = true;
  if (text == kLx200StopAllText) {
    ok = indi_->StopMotion(error);
  } else {
    for (const Motion& m : kMotions)
      if (text == m.text) ok = indi_->Move(m.direction, m.start, error);
    for (const Rate& r : kRates) {
      if (text != r.text) continue;
      const int index = IndiRateForPanel(r.panelRate, static_cast<int>(indi_->Status().slewRates.size()));
      if (index >= 0) ok = indi_->SetSlewRate(index, error);
    }
  }
  // A lost connection is reported once, by the poll.
  if (!ok && indi_->Status().link == IndiLink::kDevice) host_.ShowWarning("The mount refused: " + error);
}

void TelescopeSession::Wait(int ms) { BusyWait(ms); }

// Returns false for ids that are not telescope commands, so the caller can handle them; after each
// handled command the menu state is refreshed.
bool TelescopeSession::OnCommand(int id) {
  switch (id) {
    case cmd::kEnableLx200: ToggleLx200(); break;
    case cmd::kEnableEncoder: ToggleEncoder(); break;
    // A connected INDI mount is disconnected; while a serial mode holds the session, the command
    // only beeps.
    case cmd::kConnectIndi:
      if (mode_ == TelescopeMode::kIndi) {
        EndIndi();
      } else if (mode_ != TelescopeMode::kNone) {
        host_.Beep();
      } else {
        ConnectIndi(false);
      }
      break;
    case cmd::kScopeShowPosition:
    case cmd::kTrackTelescope: break;  // the flag is all; the next poll uses it
    case cmd::kScopeShowCoordinates:
      if (mode_ != TelescopeMode::kNone) OpenCoordinates(settings_.scopeShowCoordinates != 0);
      break;
    case cmd::kTelescopeControl:
      if (mode_ == TelescopeMode::kLx200 || mode_ == TelescopeMode::kIndi)
        OpenControlPanel(settings_.scopeControlPanel != 0);
      break;
    // In LX200 mode link_ is always set, because ToggleLx200 enters that mode only after the port
    // opened.
    case cmd::kSetScopeTime:
      if (mode_ == TelescopeMode::kIndi) {
        SendIndiSiteOrTime(false);
      } else if (mode_ != TelescopeMode::kLx200) {
        host_.Beep();
      } else if (!Lx200SetTime(*link_, host_.ComputerClock())) {
        host_.ShowWarning(kLx200CommErrorText);
      }
      break;
    case cmd::kSetScopeLocation:
      if (mode_ == TelescopeMode::kIndi) {
        SendIndiSiteOrTime(true);
      } else if (mode_ != TelescopeMode::kLx200) {
        host_.Beep();
      } else if (!Lx200SetSite(*link_, settings_.latitude, settings_.longitude, settings_.timeZone,
                               settings_.daylightSaving != 0)) {
        host_.ShowWarning(kLx200CommErrorText);
      }
      break;
    case cmd::kGeneralSettings:
    // Settings can be changed only while disconnected. The dialog edits a copy, so a cancel leaves
    // the settings untouched.
    case cmd::kEncoderSettings: {
      if (mode_ != TelescopeMode::kNone) {
        host_.Beep();
        break;
      }
      Settings copy = settings_;
      const bool ok = id == cmd::kGeneralSettings ? host_.RunGeneralDialog(copy)
                                                        : host_.RunEncoderSettingsDialog(copy);
      if (!ok) break;
      settings_ = copy;
      // New encoder settings make the stored alignment invalid, so the next encoder start has to
      // align again.
      if (id == cmd::kEncoderSettings) alignment_.aligned = false;
      host_.SettingsChanged(true);
      break;
    }
    case cmd::kSetEncoderResolution: SetResolution(); break;
    case cmd::kAlignStar1: SelectAlignmentStar(1); break;
    case cmd::kAlignStar2: SelectAlignmentStar(2); break;
    default: return false;
  }
  host_.MenuStateChanged();
  return true;
}

// Switching off closes the windows before the port and clears the marker, so no window is left
// showing a stale position.
void TelescopeSession::ToggleLx200() {
  if (mode_ == TelescopeMode::kLx200) {
    mode_ = TelescopeMode::kNone;
    OpenCoordinates(false);
    OpenControlPanel(false);
    ClosePort();
    EraseMarker();
    return;
  }
  // The encoder interface or an INDI mount is already connected; the port is not opened twice.
  if (mode_ != TelescopeMode::kNone) {  // the encoder interface holds the port
    host_.Beep();
    return;
  }
  link_ = host_.OpenPort(settings_.commPort);
  if (!link_) {
    host_.ShowWarning(kPortOpenErrorText);
    return;
  }
  // The mount must answer before the mode is entered; if it does not, the port is released again.
  if (!Lx200Present(*link_)) {
    host_.ShowWarning(kLx200CommErrorText);
    ClosePort();
    return;
  }
  mode_ = TelescopeMode::kLx200;
  if (settings_.scopeShowCoordinates) OpenCoordinates(true);
  if (settings_.scopeControlPanel) OpenControlPanel(true);
  pollInterval_ = PollIntervalFor(settings_.scopeUpdateDelay, pollInterval_);
  // The first position is read one poll period from now.
  lastPollTime_ = host_.TickMs();
}

// Only a mount whose status shows a connected device is kept; anything else is dropped and the
// mode stays unchanged.
void TelescopeSession::ConnectIndi(bool reconnect) {
  std::unique_ptr<IndiMount> mount = host_.RunIndiConnect(indiAddress_, reconnect);
  if (!mount || mount->Status().link != IndiLink::kDevice) return;
  indi_ = std::move(mount);
  indiStatus_ = indi_->Status();
  watchGoTo_ = false;
  // Resetting the watches means that answers to requests from an earlier connection are not
  // reported against this one.
  watchSite_.reset();
  watchTime_.reset();
  mode_ = TelescopeMode::kIndi;
  if (settings_.scopeShowCoordinates) OpenCoordinates(true);
  if (settings_.scopeControlPanel) OpenControlPanel(true);
  pollInterval_ = PollIntervalFor(settings_.scopeUpdateDelay, pollInterval_);
  lastPollTime_ = host_.TickMs() - pollInterval_;  // the position at the next tick
  host_.MenuStateChanged();
}

// Disconnects from the server; the device stays connected there for other
// clients, as the mount may be tracking.
void TelescopeSession::EndIndi() {
  // The panel is closed first, while the mode is still INDI, so the release of its buttons still
  // reaches the mount.
  if (controlOpen_) OpenControlPanel(false);
  mode_ = TelescopeMode::kNone;
  OpenCoordinates(false);
  EraseMarker();
  indi_.reset();
  indiStatus_ = IndiMountStatus{};
}

// Each poll compares the new status with the previous one: alertNow is true only on the change
// into Alert, and moved is true when the position counter has advanced.
void TelescopeSession::PollIndi() {
  if (!indi_) return;
  const IndiMountStatus s = indi_->Status();
  // On a lost device the session ends first, and only then asks whether to reconnect; a yes runs
  // ConnectIndi again.
  if (s.link != IndiLink::kDevice) {
    EndIndi();
    host_.MenuStateChanged();
    const std::string text = s.error + "\n\rThe telescope is switched off. Reconnect to " + indiAddress_.ServerText() +
                             (indiAddress_.device.empty() ? "" : " (" + indiAddress_.device + ")") + "?";
    if (host_.AskYesNo(kIndiMessageCaption, text)) ConnectIndi(true);
    host_.MenuStateChanged();
    return;
  }
  const bool alertNow = s.coordState == IndiState::kAlert && indiStatus_.coordState != IndiState::kAlert;
  const bool moved = s.positionUpdates != indiStatus_.positionUpdates;
  indiStatus_ = s;
  indi_->TakeMessages();  // the latest stays in the status
  host_.SetMountStatus(IndiActivityText(s), s.lastMessage);
  // The marker is redrawn when the position changed, and also when no marker is shown, such as
  // right after connecting.
  if (s.hasPosition && (moved || !marker_.shown)) {
    const IndiPlace p = MountPlace(s, host_.ClockNow());
    ShowRaDecLines(p.ra2000, p.dec2000);
    EraseMarker();
    ShowTelescopePosition(p.ra2000, p.dec2000);
  }
  // A GoTo counts as taken once the mount reports Busy, or reports a new position while Ok.
  if (watchGoTo_ && (s.coordState == IndiState::kBusy || (moved && s.coordState == IndiState::kOk)))
    goToAnswered_ = true;
  // The watch for a GoTo ends in one of three ways: the mount changes into Alert (refused), a slew
  // that was taken ends with a new position that is not Busy, or the mount is still Idle after
  // kIndiAnswerMs with no answer.
  if (alertNow && watchGoTo_) {
    watchGoTo_ = false;
    host_.ShowWarning("The mount refused the GoTo" + (s.lastMessage.empty() ? std::string(".") : ": " + s.lastMessage));
  } else if (watchGoTo_ && goToAnswered_ && s.coordState != IndiState::kBusy && moved) {
    watchGoTo_ = false;  // the slew ended
  } else if (watchGoTo_ && !goToAnswered_ && s.coordState == IndiState::kIdle &&
             host_.TickMs() - goToSentMs_ >= kIndiAnswerMs) {
    // Still Idle: the driver did not take it (INDI's simulator, parked, says
    // so with a warning and nothing more).
    watchGoTo_ = false;
    host_.ShowWarning("The mount did not take the GoTo" +
                      (s.lastMessage.empty() ? std::string(".") : ": " + s.lastMessage));
  }
  // The mount's answer to the site or time sent: its next report that is
  // not Busy.
  const auto answered = [&s](std::optional<std::uint64_t>& watch, std::uint64_t updates, IndiState state,
                             const char* what) -> std::string {
    // The watch holds the update counter as it was when the request was sent. The answer is the
    // first report with a different counter that is not Busy; it clears the watch, and only an
    // Alert state yields a refusal text.
    if (!watch || updates == *watch || state == IndiState::kBusy) return {};
    watch.reset();
    if (state != IndiState::kAlert) return {};
    return std::string("The mount refused the ") + what +
           (s.lastMessage.empty() ? std::string(".") : ": " + s.lastMessage);
  };
  // Both watches are checked on every poll, so a site and a time sent together can each be
  // reported.
  for (const std::string& refusal : {answered(watchSite_, s.siteUpdates, s.siteState, "site"),
                                     answered(watchTime_, s.timeUpdates, s.timeState, "time")})
    if (!refusal.empty()) host_.ShowWarning(refusal);
}

// Set Telescope Location: the program's site (longitude east, as INDI counts
// it; no elevation is kept, so sea level) and its time zone, which INDI
// keeps with the mount's clock, so the clock goes too. Set Telescope Time:
// the computer's clock as UT with the site's offset from UT now.
void TelescopeSession::SendIndiSiteOrTime(bool site) {
  if (!indi_) return;
  const IndiMountStatus before = indi_->Status();
  std::string error;
  bool ok = true;
  if (site) {
    // The sign of the stored longitude is flipped to give the east-positive value; elevation is
    // sent as 0.
    ok = indi_->SetSite(settings_.latitude, -settings_.longitude, 0.0, error);
    // The counter is taken from the status before sending, so only a later report counts as the
    // mount's answer.
    if (ok) watchSite_ = before.siteUpdates;
  }
  // The time is also sent after the site, and only when the site was accepted.
  if (ok) {
    // The site's clock now: a listed city's zone with its daylight saving
    // of today, else the zone and switch entered.
    const Instant now = host_.ClockNow();
    // hoursWest is negated into the offset east of UT that SetTime is given.
    const double offset =
        -SiteOffsetAtUniversal(SiteZoneOf(settings_), settings_, JulianDayToDateTime(now.jdUt)).hoursWest;
    ok = indi_->SetTime(now.jdUt, offset, error);
    if (ok) watchTime_ = before.timeUpdates;
  }
  if (!ok && indi_->Status().link == IndiLink::kDevice) host_.ShowWarning("The mount refused: " + error);
}

// Handles the buttons that exist only for INDI mounts and returns true for them, so
// ControlPanelButton does not pass them on to the LX200 panel logic.
bool TelescopeSession::IndiPanelButton(int id) {
  std::string error;
  bool ok = true;
  switch (id) {
    case panel_id::kAbort:
      ok = indi_->Abort(error);
      // An abort also releases every held motion button on the panel, so none of them restarts a
      // motion.
      PanelClosing(panel_, *this);  // every motion button released
      break;
    case panel_id::kPark: ok = indi_->Park(true, error); break;
    case panel_id::kUnpark: ok = indi_->Park(false, error); break;
    // Tracking toggles against the state the mount last reported.
    case panel_id::kTracking: ok = indi_->SetTracking(!indi_->Status().tracking, error); break;
    default: return false;
  }
  if (!ok && indi_->Status().link == IndiLink::kDevice) host_.ShowWarning("The mount refused: " + error);
  return true;
}

void TelescopeSession::ToggleEncoder() {
  if (mode_ == TelescopeMode::kEncoder) {
    mode_ = TelescopeMode::kNone;
    OpenCoordinates(false);
    OpenCenterScope(false);
    ClosePort();
    EraseMarker();
    return;
  }
  if (mode_ != TelescopeMode::kNone) {
    host_.Beep();
    return;
  }
  link_ = host_.OpenPort(settings_.commPort);
  if (!link_) {
    host_.ShowWarning(kPortOpenErrorText);
    return;
  }
  // Reading the angles once checks that the interface answers before any alignment is asked for.
  double phi = 0, theta = 0;
  if (!EncoderReadAngles(*link_, Axes(), alignment_.altZero, phi, theta)) {
    host_.ShowWarning(kEncoderCommErrorText);
    ClosePort();
    return;
  }
  bool aligned = false;
  // A stored alignment can be kept when the user agrees; otherwise a full alignment runs, and a
  // cancel leaves the port closed.
  if (alignment_.aligned && host_.AskYesNo(kMessageCaption, kEncoderReuseAlignmentText)) {
    aligned = true;
  } else {
    aligned = AlignEncoder();
  }
  if (!aligned) {
    ClosePort();
    return;
  }
  mode_ = TelescopeMode::kEncoder;
  if (settings_.scopeShowCoordinates) OpenCoordinates(true);
  pollInterval_ = PollIntervalFor(settings_.scopeUpdateDelay, pollInterval_);
  lastPollTime_ = host_.TickMs();
}

bool TelescopeSession::AlignEncoder() {
  // Cleared first, so an alignment that is cancelled or fails leaves the session unaligned.
  alignment_.aligned = false;
  const AltAlignChoice choice = host_.RunAltAlign(settings_.encoderAltAlignAngle);
  if (choice.result == AltAlignChoice::Result::kCancel) return false;
  // Skip leaves both the altitude reference and the one-star or two-star choice as they were.
  if (choice.angle != AltAlignChoice::Angle::kSkip) {
    const int angle = choice.angle == AltAlignChoice::Angle::kNinety ? 90 : 0;
    if (settings_.encoderAltAlignAngle != angle) {
      settings_.encoderAltAlignAngle = static_cast<std::int16_t>(angle);
      host_.SettingsChanged(false);
    }
    alignment_.twoStar = choice.result == AltAlignChoice::Result::kTwoStar;
    const EncoderAxes axes = Axes();
    int c1 = 0, c2 = 0;
    // A failed read keeps the earlier altitude reference and the alignment goes on.
    if (!EncoderReadCounts(*link_, axes, c1, c2)) {
      host_.ShowWarning(kEncoderCommErrorText);  // the previous reference stays
    } else if (angle == 90) {
      alignment_.altZero = c2;
    } else {
      // At 0 degrees the reference is the count a quarter turn ahead, wrapped: resolution2 4000
      // and c2 3500 give (3500 + 1000) % 4000 = 500.
      alignment_.altZero = (c2 + axes.resolution2 / 4) % axes.resolution2;
    }
  }
  // Test mode skips the star steps and still marks the alignment as done.
  if (!settings_.encoderTestMode) {
    host_.CentreChart(RaCodeHalfAwayWrapped(settings_.alignStar1Ra),
                      DecCodeHalfAwayClamped(settings_.alignStar1Dec), true);
    host_.RunAlignTelescope(settings_.alignStar1Name.Text());
    if (alignment_.twoStar) {
      if (!RecordStar(1, settings_.alignStar1Ra, settings_.alignStar1Dec)) return false;
      host_.CentreChart(RaCodeHalfAwayWrapped(settings_.alignStar2Ra),
                        DecCodeHalfAwayClamped(settings_.alignStar2Dec), true);
      host_.RunAlignTelescope(settings_.alignStar2Name.Text());
      if (!RecordStar(2, settings_.alignStar2Ra, settings_.alignStar2Dec)) return false;
      if (!ComputeAlignmentMatrix(alignment_)) {
        host_.ShowWarning(kEncoderImproperlyAlignedText);
        return false;
      }
    } else if (!EncoderSyncOneStar(settings_.alignStar1Ra, settings_.alignStar1Dec)) {
      return false;
    }
  }
  alignment_.aligned = true;
  return true;
}

// Records the current encoder angles against the star's place at the current epoch, since the
// alignment works in the sky of date.
bool TelescopeSession::RecordStar(int slot, double ra2000, double dec2000) {
  double phi = 0, theta = 0;
  if (!link_ || !EncoderReadAngles(*link_, Axes(), alignment_.altZero, phi, theta)) {
    host_.ShowWarning(kEncoderCommErrorText);
    return false;
  }
  double ra = ra2000, dec = dec2000;
  Precess(ra, dec, kEpoch2000, host_.EpochNow());
  RecordAlignmentStar(alignment_, slot, ra, dec, ClockNow(), phi, theta);
  return true;
}

// One-star sync: the star, precessed to the current epoch, is matched to the current encoder
// angles at the current clock time.
bool TelescopeSession::EncoderSyncOneStar(double ra2000, double dec2000) {
  double phi = 0, theta = 0;
  if (!link_ || !EncoderReadAngles(*link_, Axes(), alignment_.altZero, phi, theta)) {
    host_.ShowWarning(kEncoderCommErrorText);
    return false;
  }
  double ra = ra2000, dec = dec2000;
  Precess(ra, dec, kEpoch2000, host_.EpochNow());
  SyncOneStar(alignment_, ra, dec, phi, theta, ClockNow());
  return true;
}

// Only while no mode holds the port; it is opened just for the resolution exchange and closed
// again whatever the result.
void TelescopeSession::SetResolution() {
  if (mode_ != TelescopeMode::kNone) {
    host_.Beep();
    return;
  }
  link_ = host_.OpenPort(settings_.commPort);
  if (!link_) {
    host_.ShowWarning(kPortOpenErrorText);
    return;
  }
  if (!EncoderSetResolution(*link_, Axes())) host_.ShowWarning(kEncoderCommErrorText);
  ClosePort();
}

void TelescopeSession::SetIdentifiedBrightStar(const std::string& name, double ra2000, double dec2000) {
  brightStarSelected_ = true;
  identifiedName_ = name;
  identifiedRa_ = ra2000;
  identifiedDec_ = dec2000;
}

// Needs a star identified earlier through SetIdentifiedBrightStar; the choice is stored in the
// settings and saved as a change.
void TelescopeSession::SelectAlignmentStar(int slot) {
  if (!brightStarSelected_) {
    host_.ShowWarning(kNoBrightStarSelectedText);
    return;
  }
  auto& name = slot == 1 ? settings_.alignStar1Name : settings_.alignStar2Name;
  name.Set(identifiedName_);  // cut to its 25 characters
  (slot == 1 ? settings_.alignStar1Ra : settings_.alignStar2Ra) = identifiedRa_;
  (slot == 1 ? settings_.alignStar1Dec : settings_.alignStar2Dec) = identifiedDec_;
  host_.SettingsChanged(false);
}

// Returns true when the request was sent or answered as below the horizon, and false on a failure
// or with no connection.
bool TelescopeSession::CenterScope(double ra2000, double dec2000) {
  switch (mode_) {
    case TelescopeMode::kIndi: {
      std::string error;
      const IndiSite site{settings_.latitude, settings_.longitude};
      switch (IndiPoint(*indi_, ra2000, dec2000, host_.ClockNow(), site, false, error)) {
        case IndiGoToResult::kSent:
          // Starts the GoTo watch that PollIndi runs until the mount has answered.
          watchGoTo_ = true;
          goToAnswered_ = false;
          goToSentMs_ = host_.TickMs();
          return true;
        case IndiGoToResult::kBelowHorizon: host_.ShowInformation(kIndiMessageCaption, error); return true;
        case IndiGoToResult::kFailed: host_.ShowWarning("The mount refused the GoTo: " + error); return false;
      }
      return false;
    }
    case TelescopeMode::kLx200:
      switch (Lx200GoTo(*link_, ra2000, dec2000, host_.EpochNow())) {
        case Lx200GoToResult::kSlewing: return true;
        case Lx200GoToResult::kBelowHorizon:
          host_.ShowInformation(kLx200MessageCaption, kLx200BelowHorizonText);
          return true;
        case Lx200GoToResult::kFailed: host_.ShowWarning(kLx200CommErrorText); return false;
      }
      return false;
    // Encoder mode cannot slew: the target is stored for guidance, and pending makes the next
    // successful poll open the Center Scope panel.
    case TelescopeMode::kEncoder:
      target_.ra = ra2000;
      target_.dec = dec2000;
      target_.pending = true;
      target_.beep1 = target_.beep2 = true;
      return true;
    case TelescopeMode::kNone: break;
  }
  return false;
}

bool TelescopeSession::Sync(double ra2000, double dec2000) {
  if (mode_ == TelescopeMode::kIndi) {
    std::string error;
    // A sync is passed an empty site.
    if (IndiPoint(*indi_, ra2000, dec2000, host_.ClockNow(), {}, true, error) == IndiGoToResult::kSent) return true;
    host_.ShowWarning("The mount refused the Sync: " + error);
    return false;
  }
  if (mode_ == TelescopeMode::kLx200) {
    if (Lx200Sync(*link_, ra2000, dec2000, host_.EpochNow())) return true;
    host_.ShowWarning(kLx200CommErrorText);
    return false;
  }
  // A sync in encoder mode works only with a one-star alignment; with two stars it returns false.
  if (mode_ == TelescopeMode::kEncoder && !alignment_.twoStar) return EncoderSyncOneStar(ra2000, dec2000);
  return false;
}

void TelescopeSession::OpenCoordinates(bool open) {
  coordinatesOpen_ = open;
  host_.ShowCoordinatesWindow(open);
}

void TelescopeSession::OpenControlPanel(bool open) {
  // An open panel is closed first, even when it is opened again, so its button state starts fresh
  // before PanelOpened.
  if (controlOpen_) PanelClosing(panel_, *this);
  controlOpen_ = open;
  host_.ShowControlPanel(open);
  if (open) PanelOpened(panel_, *this);
}

void TelescopeSession::OpenCenterScope(bool open) {
  centerOpen_ = open;
  if (open) {
    // Clears pending so the poll does not reopen the panel each time, and arms both beeps for the
    // target.
    target_.pending = false;
    target_.beep1 = target_.beep2 = true;
  }
  host_.ShowCenterScopePanel(open);
}

void TelescopeSession::ControlPanelButton(int id, bool pulse) {
  // Buttons are ignored unless the panel is open and the mode is LX200 or INDI.
  if (!controlOpen_ || (mode_ != TelescopeMode::kLx200 && mode_ != TelescopeMode::kIndi)) return;
  if (mode_ == TelescopeMode::kIndi && IndiPanelButton(id)) return;
  PanelButton(panel_, id, pulse, *this);
}

void TelescopeSession::ControlPanelClosedByUser() {
  if (controlOpen_) PanelClosing(panel_, *this);
  controlOpen_ = false;
}

void TelescopeSession::CenterScopeStar() { SilenceAxesInRange(target_); }

void TelescopeSession::CenterScopeClosedByUser() { centerOpen_ = false; }

void TelescopeSession::ClosePort() { link_.reset(); }

// EndIndi closes the INDI windows itself; in the serial modes the windows are closed before the
// port.
void TelescopeSession::Shutdown() {
  if (mode_ == TelescopeMode::kIndi) {
    EndIndi();
    return;
  }
  if (mode_ == TelescopeMode::kLx200) {
    OpenControlPanel(false);
  }
  OpenCoordinates(false);
  if (centerOpen_) OpenCenterScope(false);
  mode_ = TelescopeMode::kNone;
  ClosePort();
}

void TelescopeSession::EraseMarker() {
  if (!marker_.shown) return;
  marker_.shown = false;
  host_.MarkerChanged();
}

void TelescopeSession::ShowRaDecLines(double ra2000, double dec2000) {
  if (coordinatesOpen_) host_.SetCoordinateLines("RA: " + FormatRaHm(ra2000), "Dec: " + FormatSignedDm(dec2000));
}

// Callers erase the marker first, so after this marker_.shown is false only when the position
// falls outside the chart.
void TelescopeSession::ShowTelescopePosition(double ra2000, double dec2000) {
  if (!settings_.scopeShowPosition) return;
  const std::uint16_t ra = RaCodeHalfAwayWrapped(ra2000);
  const std::int16_t dec = DecCodeHalfAwayClamped(dec2000);
  int x = 0, y = 0;
  if (host_.ProjectToChart(ra, dec, x, y)) marker_ = TelescopeMarker{true, x, y};
  // With tracking on, the chart is centred on the telescope and the position is projected again;
  // if it is still off the chart, no marker is shown.
  if (!marker_.shown && settings_.trackTelescope) {
    // The telescope has left the chart: centre on it once.
    host_.CentreChart(ra, dec, false);
    if (host_.ProjectToChart(ra, dec, x, y)) marker_ = TelescopeMarker{true, x, y};
  }
  if (marker_.shown) host_.MarkerChanged();
}

// Throttles the reads to pollInterval_; calls that come sooner return at once.
void TelescopeSession::Poll() {
  const double now = host_.TickMs();
  if (now - lastPollTime_ < pollInterval_) return;
  lastPollTime_ = now;
  switch (mode_) {
    // With no connection, a leftover marker is removed.
    case TelescopeMode::kNone: EraseMarker(); return;
    case TelescopeMode::kIndi: PollIndi(); return;
    case TelescopeMode::kLx200: {
      Lx200Position p;
      // A failed read skips this poll and leaves the display as it was.
      if (!link_ || !Lx200ReadPosition(*link_, host_.EpochNow(), p)) return;
      ShowRaDecLines(p.ra2000, p.dec2000);
      EraseMarker();
      ShowTelescopePosition(p.ra2000, p.dec2000);
      return;
    }
    case TelescopeMode::kEncoder: {
      double phi = 0, theta = 0;
      if (!link_ || !EncoderReadAngles(*link_, Axes(), alignment_.altZero, phi, theta)) return;
      if (target_.pending) OpenCenterScope(true);
      // Test mode shows the raw encoder angles instead of sky coordinates.
      if (settings_.encoderTestMode) {
        if (coordinatesOpen_) host_.SetCoordinateLines(Decimals2("Azim", phi), Decimals2("Alt", theta));
        return;
      }
      const double epoch = host_.EpochNow();
      const double clock = ClockNow();
      double ra = 0, dec = 0;
      if (alignment_.twoStar) {
        EncoderToSky(alignment_, phi, theta, clock, ra, dec);
      } else {
        OneStarPosition(alignment_, phi, theta, clock, ra, dec);
      }
      // The encoder gives the position of date; it is precessed back to J2000 for display and for
      // the chart.
      Precess(ra, dec, epoch, kEpoch2000);
      ShowRaDecLines(ra, dec);
      EraseMarker();
      ShowTelescopePosition(ra, dec);
      if (centerOpen_) {
        // Guidance compares the target with the raw angles and with the J2000 position just
        // computed, and beeps while either armed axis is in range.
        const Guidance g = CenterScopeGuidance(target_, alignment_, phi, theta, ra, dec, epoch, clock);
        host_.SetCenterScopeLines(g.line1, g.line2);
        if (g.beep) host_.Beep();
      }
      return;
    }
  }
}

}  // namespace cv
