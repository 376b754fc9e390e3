/*
 * Drives a telescope mount through an INDI server in two steps, each run on a worker thread so
 * callers do not wait on the network. StartConnect builds a fresh Client whose worker connects to
 * the server and waits for telescopes to be listed, moving link from kConnecting to kServer or
 * kFailed. StartDevice then has a second worker connect one named telescope and wait for its
 * position, ending in kDevice. The library's own thread calls the overrides, which fold properties
 * and messages into status_ under mutex_ and wake changed_. Callers read copies through Status,
 * block with WaitFor, drain messages with TakeMessages, and send commands, which need link
 * kDevice.
 */
#include "telescope/indi_mount.h"

#include <baseclient.h>
#include <basedevice.h>
#include <indiproperty.h>
#include <indipropertynumber.h>
#include <indipropertyswitch.h>
#include <indipropertytext.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "astro/time_scales.h"

namespace cv {

namespace {

constexpr std::size_t kMaxMessages = 100;
// Once the first telescope is listed, the others a server holds follow in
// the same burst; this is how long the list is left to fill.
constexpr int kListSettleMs = 300;
// After connecting a device: how long to wait for a position report newer
// than the one the connection brought.
constexpr int kFirstReportMs = 1500;

using Clock = std::chrono::steady_clock;

// Any state not listed, such as IPS_IDLE, maps to kIdle.
IndiState StateOf(IPState s) {
  switch (s) {
    case IPS_OK: return IndiState::kOk;
    case IPS_BUSY: return IndiState::kBusy;
    case IPS_ALERT: return IndiState::kAlert;
    default: return IndiState::kIdle;
  }
}

bool SwitchOn(const INDI::PropertySwitch& p, const char* name) {
  const auto* w = p.findWidgetByName(name);
  return w && w->getState() == ISS_ON;
}

// INDI messages start with the driver's time stamp ("2026-12-16T18:01:13: ");
// the program shows its own.
std::string WithoutTimestamp(const std::string& m) {
  // A message is trimmed only when it starts with a digit and has '-' and 'T' where a
  // date-and-time stamp puts them, and only when ": " begins within the first 32 characters. Any
  // other message is returned whole.
  if (m.size() > 21 && std::isdigit(static_cast<unsigned char>(m[0])) && m[4] == '-' && m[10] == 'T') {
    const auto colon = m.find(": ");
    if (colon != std::string::npos && colon < 32) return m.substr(colon + 2);
  }
  return m;
}

// Rounds up to whole seconds, so 1500 gives "2 s" and 300 gives "1 s".
std::string Seconds(int ms) { return std::to_string((ms + 999) / 1000) + " s"; }

}  // namespace

std::string_view IndiStateName(IndiState s) {
  switch (s) {
    case IndiState::kOk: return "Ok";
    case IndiState::kBusy: return "Busy";
    case IndiState::kAlert: return "Alert";
    case IndiState::kIdle: break;
  }
  return "Idle";
}

std::string IndiUtcText(double jdUt) { return IsoSecondsText(jdUt); }

std::string IndiOffsetText(double hours) {
  if (!std::isfinite(hours)) hours = 0;
  char buf[32];
  // Two decimals, then trailing zeros and the point are dropped: 5.5 gives "5.50" then "5.5", 2
  // gives "2", and -0.001 rounds to "-0.00", trimmed to "-0", returned as "0". snprintf always
  // writes a point here, so trimming stops before integer zeros and 10 stays "10".
  std::snprintf(buf, sizeof buf, "%.2f", std::round(hours * 100.0) / 100.0);
  std::string t = buf;
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t == "-0" ? "0" : t;
}

double IndiLongitude(double east) {
  if (!std::isfinite(east)) return 0;
  // Maps east longitude into 0..360: -75 gives fmod -75, plus 360 is 285. A tiny negative value
  // can round up to exactly 360 after the addition, which the last line turns into 0.
  double l = std::fmod(east, 360.0);
  if (l < 0) l += 360.0;
  return l >= 360.0 ? 0.0 : l;
}

std::string IndiActivityText(const IndiMountStatus& s) {
  // Outside kDevice the text is whatever error holds, such as the reason for kFailed or kLost; a
  // coordinate alert outranks every other state.
  if (s.link != IndiLink::kDevice) return s.error;
  if (s.coordState == IndiState::kAlert) return "Alert" + (s.lastMessage.empty() ? "" : ": " + s.lastMessage);
  // While the mount moves, the switch it was given is already on.
  if (s.parkState == IndiState::kBusy) return s.parked ? "Parking" : "Unparking";
  if (s.parked) return "Parked";
  if (s.coordState == IndiState::kBusy) return "Slewing";
  if (s.motionState == IndiState::kBusy) return "Moving";
  // With a track-state switch the driver's report decides; without one, a coordinate state of Ok
  // is taken as tracking.
  if (s.canTrack) return s.tracking ? "Tracking" : "Idle (not tracking)";
  return s.coordState == IndiState::kOk ? "Tracking" : "Idle";
}

// Shares status_, the message queue and the flags between the worker thread, the library's
// callback thread and callers, all behind mutex_. Each change is followed by Notify so that any
// wait on changed_ rechecks its condition.
class IndiMount::Client final : public INDI::BaseClient {
 public:
  Client() = default;
  ~Client() override { Stop(); }

  // status_ is reset before the worker starts, so a caller polling right after sees kConnecting
  // with the server text.
  void Connect(const IndiAddress& address, int connectTimeoutMs, int listTimeoutMs) {
    {
      std::lock_guard lock(mutex_);
      status_ = IndiMountStatus{};
      status_.link = IndiLink::kConnecting;
      status_.server = address.ServerText();
    }
    worker_ = std::thread([this, address, connectTimeoutMs, listTimeoutMs] {
      RunConnect(address, connectTimeoutMs, listTimeoutMs);
    });
  }

  void ConnectDevice(const std::string& device, int timeoutMs) {
    // The server step's worker must have ended before worker_ is reassigned, since assigning to a
    // joinable std::thread terminates the program. The device step starts only from kServer; in
    // any other link state the call does nothing.
    if (worker_.joinable()) worker_.join();
    {
      std::lock_guard lock(mutex_);
      if (status_.link != IndiLink::kServer) return;
      status_.device = device;
      status_.link = IndiLink::kConnecting;
    }
    worker_ = std::thread([this, device, timeoutMs] { RunDevice(device, timeoutMs); });
  }

  // True while the worker may be waiting for the network.
  bool Busy() const {
    std::lock_guard lock(mutex_);
    // Disconnect uses this to decide whether stopping could block on a connection attempt or a
    // wait still in progress.
    return worker_.joinable() && status_.link == IndiLink::kConnecting;
  }

  void Cancel() {
    {
      std::lock_guard lock(mutex_);
      // cancel_ ends every worker wait and makes Fail do nothing; closing_ makes
      // serverDisconnected leave status_ alone, so a deliberate close is not reported as a lost
      // link.
      cancel_ = true;
      closing_ = true;
    }
    changed_.notify_all();
  }

  // The worker is woken and joined before the server is disconnected, so it has finished before
  // the connection closes.
  void Stop() {
    Cancel();
    if (worker_.joinable()) worker_.join();
    if (isServerConnected()) disconnectServer();
  }

  IndiMountStatus Snapshot() const {
    std::lock_guard lock(mutex_);
    return status_;
  }

  std::vector<std::string> TakeMessages() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out(messages_.begin(), messages_.end());
    messages_.clear();
    return out;
  }

  // Returns true as soon as pred holds, and false at once if the link is kFailed, kLost or kOff;
  // at the deadline pred is tried one last time. pred runs with mutex_ held, so it must not call
  // back into this object.
  bool WaitFor(const std::function<bool(const IndiMountStatus&)>& pred, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (pred(status_)) return true;
      if (status_.link == IndiLink::kFailed || status_.link == IndiLink::kLost || status_.link == IndiLink::kOff)
        return false;
      if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) return pred(status_);
    }
  }

  // ---- Commands.

  bool SendSwitch(const char* property, const char* element, std::string& error) {
    // Each send looks the device up afresh, then holds sendMutex_ across reset, set and send so
    // two callers cannot mix their states in one property. reset turns every switch off first,
    // leaving only element on.
    INDI::BaseDevice dev;
    if (!Device(dev, error)) return false;
    std::lock_guard send(sendMutex_);
    INDI::PropertySwitch p = dev.getSwitch(property);
    if (!p.isValid() || !p.findWidgetByName(element)) return Missing(property, error);
    p.reset();
    if (element[0]) p.findWidgetByName(element)->setState(ISS_ON);
    sendNewSwitch(p);
    return true;
  }

  bool SendAllOff(const char* property, std::string& error) {
    INDI::BaseDevice dev;
    if (!Device(dev, error)) return false;
    std::lock_guard send(sendMutex_);
    INDI::PropertySwitch p = dev.getSwitch(property);
    if (!p.isValid()) return Missing(property, error);
    p.reset();
    sendNewSwitch(p);
    return true;
  }

  bool SendSwitchIndex(const char* property, int index, std::string& error) {
    INDI::BaseDevice dev;
    if (!Device(dev, error)) return false;
    std::lock_guard send(sendMutex_);
    INDI::PropertySwitch p = dev.getSwitch(property);
    if (!p.isValid()) return Missing(property, error);
    // index is zero-based while the message counts from 1, so index 3 on a mount with three rates
    // reads "no slew rate 4".
    if (index < 0 || static_cast<std::size_t>(index) >= p.size()) {
      error = "the mount has no slew rate " + std::to_string(index + 1);
      return false;
    }
    p.reset();
    p[index].setState(ISS_ON);
    sendNewSwitch(p);
    return true;
  }

  // Several numbers of one property, by element name.
  bool SendNumbers(const char* property, const std::vector<std::pair<const char*, double>>& values,
                   std::string& error) {
    INDI::BaseDevice dev;
    if (!Device(dev, error)) return false;
    std::lock_guard send(sendMutex_);
    INDI::PropertyNumber p = dev.getNumber(property);
    if (!p.isValid()) return Missing(property, error);
    // A missing element stops before anything is sent, though elements earlier in values are
    // already set on the local copy.
    for (const auto& [name, value] : values) {
      if (!p.findWidgetByName(name)) return Missing(property, error);
      p.findWidgetByName(name)->setValue(value);
    }
    sendNewNumber(p);
    return true;
  }

  bool SendTexts(const char* property, const std::vector<std::pair<const char*, std::string>>& values,
                 std::string& error) {
    INDI::BaseDevice dev;
    if (!Device(dev, error)) return false;
    std::lock_guard send(sendMutex_);
    INDI::PropertyText p = dev.getText(property);
    if (!p.isValid()) return Missing(property, error);
    for (const auto& [name, value] : values) {
      if (!p.findWidgetByName(name)) return Missing(property, error);
      p.findWidgetByName(name)->setText(value);
    }
    sendNewText(p);
    return true;
  }

  // ON_COORD_SET to `action`, then the coordinates.
  bool SendCoordinates(const char* action, double raDate, double decDate, std::string& error) {
    // Ranges are checked before anything is sent: RA in hours from 0 up to but not including 24,
    // declination in degrees.
    if (!std::isfinite(raDate) || !std::isfinite(decDate) || raDate < 0 || raDate >= 24 || decDate < -90 ||
        decDate > 90) {
      error = "the position is outside 0..24 h, -90..90 degrees";
      return false;
    }
    INDI::BaseDevice dev;
    if (!Device(dev, error)) return false;
    std::lock_guard send(sendMutex_);
    INDI::PropertySwitch mode = dev.getSwitch("ON_COORD_SET");
    INDI::PropertyNumber eq = dev.getNumber("EQUATORIAL_EOD_COORD");
    if (!eq.isValid() || !eq.findWidgetByName("RA") || !eq.findWidgetByName("DEC"))
      return Missing("EQUATORIAL_EOD_COORD", error);
    const char* chosen = action;
    // The action switch goes out before the coordinates so the driver knows what the numbers are
    // for. A mount without TRACK gets SLEW for a GoTo. A mount with no ON_COORD_SET receives only
    // the coordinates for a GoTo, and Sync is refused.
    if (mode.isValid()) {
      if (!mode.findWidgetByName(chosen) && std::string_view(action) == "TRACK") chosen = "SLEW";
      if (!mode.findWidgetByName(chosen)) {
        error = std::string("the mount does not offer ") + (std::string_view(action) == "SYNC" ? "Sync" : "GoTo");
        return false;
      }
      mode.reset();
      mode.findWidgetByName(chosen)->setState(ISS_ON);
      sendNewSwitch(mode);
    } else if (std::string_view(action) == "SYNC") {
      error = "the mount does not offer Sync";
      return false;
    }
    eq.findWidgetByName("RA")->setValue(raDate);
    eq.findWidgetByName("DEC")->setValue(decDate);
    sendNewNumber(eq);
    return true;
  }

 protected:
  // ---- The library's thread.

  void newDevice(INDI::BaseDevice dev) override {
    std::lock_guard lock(mutex_);
    // devices_ serves only the failure text that lists what the server holds, and keeps at most
    // kMaxMessages names.
    if (devices_.size() < kMaxMessages) devices_.push_back(dev.getDeviceName());
    Notify();
  }

  void newProperty(INDI::Property p) override { Take(p); }
  void updateProperty(INDI::Property p) override { Take(p); }

  void removeProperty(INDI::Property p) override {
    std::lock_guard lock(mutex_);
    // Only the chosen device's coordinate property matters; its removal makes hasPosition false,
    // which a device step still waiting for a position keeps waiting on.
    if (status_.device.empty() || status_.device != p.getDeviceName()) return;
    if (p.isNameMatch("EQUATORIAL_EOD_COORD")) status_.hasPosition = false;
    Notify();
  }

  void removeDevice(INDI::BaseDevice dev) override {
    std::lock_guard lock(mutex_);
    const std::string name = dev.getDeviceName();
    auto& t = status_.telescopes;
    // The name leaves the list whatever the link state, but only a device already in use turns the
    // link into kLost.
    t.erase(std::remove(t.begin(), t.end(), name), t.end());
    if (name == status_.device && status_.link == IndiLink::kDevice) {
      status_.link = IndiLink::kLost;
      status_.error = "The device " + name + " has gone from the INDI server at " + status_.server + ".";
    }
    Notify();
  }

  void newMessage(INDI::BaseDevice dev, int id) override {
    std::lock_guard lock(mutex_);
    const std::string name = dev.getDeviceName();
    // Before a device is chosen, messages from every device are kept with the device name in
    // front. Afterwards only the chosen device's messages pass, and the newest also becomes
    // lastMessage for alert and failure texts. The queue keeps the newest kMaxMessages.
    if (!status_.device.empty() && name != status_.device) return;
    const std::string text = WithoutTimestamp(dev.messageQueue(static_cast<std::size_t>(id)));
    if (!status_.device.empty()) status_.lastMessage = text;
    messages_.push_back(status_.device.empty() ? name + ": " + text : text);
    while (messages_.size() > kMaxMessages) messages_.pop_front();
    Notify();
  }

  void newUniversalMessage(std::string message) override {
    std::lock_guard lock(mutex_);
    messages_.push_back(WithoutTimestamp(message));
    while (messages_.size() > kMaxMessages) messages_.pop_front();
    Notify();
  }

  void serverDisconnected(int) override {
    std::lock_guard lock(mutex_);
    // closing_ means the drop was asked for here; otherwise a drop while connecting is a failure
    // and one after connecting is a loss. With no device chosen yet, the text suggests no INDI
    // server is listening.
    if (closing_) return;
    switch (status_.link) {
      case IndiLink::kConnecting:
        status_.link = IndiLink::kFailed;
        status_.error = status_.device.empty()
                            ? "The INDI server at " + status_.server +
                                  " refused or dropped the connection (is an INDI server listening there?)."
                            : "The connection to the INDI server at " + status_.server + " was lost.";
        break;
      case IndiLink::kServer:
      case IndiLink::kDevice:
        status_.link = IndiLink::kLost;
        status_.error = "The connection to the INDI server at " + status_.server + " was lost.";
        break;
      default: break;
    }
    Notify();
  }

 private:
  void Notify() {
    // Every caller holds mutex_, so a waiter cannot miss a change between testing its condition
    // and starting to wait.
    ++version_;
    changed_.notify_all();
  }

  bool Missing(const char* property, std::string& error) {
    error = std::string("the mount does not offer ") + property;
    return false;
  }

  // The device name is copied under mutex_, but getDevice is called after releasing it. A lost
  // link passes on its own reason.
  bool Device(INDI::BaseDevice& dev, std::string& error) {
    std::string name;
    {
      std::lock_guard lock(mutex_);
      if (status_.link != IndiLink::kDevice) {
        error = status_.link == IndiLink::kLost ? status_.error : "no mount is connected";
        return false;
      }
      name = status_.device;
    }
    dev = getDevice(name.c_str());
    if (!dev.isValid()) {
      error = "the device " + name + " has gone";
      return false;
    }
    return true;
  }

  void Take(INDI::Property p) {
    std::lock_guard lock(mutex_);
    const std::string device = p.getDeviceName() ? p.getDeviceName() : "";
    // DRIVER_INFO is read for every device, chosen or not, to build the telescope list. A device
    // is listed once, and only if its driver declares the telescope interface; every other
    // property counts only for the chosen device.
    if (p.isNameMatch("DRIVER_INFO")) {
      if ((p.getBaseDevice().getDriverInterface() & INDI::BaseDevice::TELESCOPE_INTERFACE) &&
          std::find(status_.telescopes.begin(), status_.telescopes.end(), device) == status_.telescopes.end()) {
        status_.telescopes.push_back(device);
        Notify();
      }
      return;
    }
    if (device.empty() || device != status_.device) return;
    Read(p);
    Notify();
  }

  // One property of the chosen device into the snapshot (mutex held).
  void Read(INDI::Property p) {
    IndiMountStatus& s = status_;
    if (p.isNameMatch("CONNECTION")) {
      // deviceConnected_ and connectionAlert_ feed RunDevice's wait; once the device step has
      // ended, the switch turning off makes the link kLost.
      INDI::PropertySwitch sw(p);
      deviceConnected_ = SwitchOn(sw, "CONNECT");
      connectionAlert_ = p.getState() == IPS_ALERT;
      if (!deviceConnected_ && s.link == IndiLink::kDevice) {
        s.link = IndiLink::kLost;
        s.error = "The device " + s.device + " was disconnected on the INDI server at " + s.server + ".";
      }
    } else if (p.isNameMatch("EQUATORIAL_EOD_COORD")) {
      INDI::PropertyNumber n(p);
      const auto* ra = n.findWidgetByName("RA");
      const auto* dec = n.findWidgetByName("DEC");
      // A report with a missing or non-finite value keeps the old position but still updates
      // coordState. Each good report bumps positionUpdates, which RunDevice uses to detect a fresh
      // one.
      if (ra && dec && std::isfinite(ra->getValue()) && std::isfinite(dec->getValue())) {
        s.raDate = ra->getValue();
        s.decDate = dec->getValue();
        s.hasPosition = true;
        ++s.positionUpdates;
      }
      s.coordState = StateOf(p.getState());
    } else if (p.isNameMatch("TELESCOPE_PARK")) {
      INDI::PropertySwitch sw(p);
      // Park and tracking are offered only when both switches of the pair exist.
      s.canPark = sw.findWidgetByName("PARK") && sw.findWidgetByName("UNPARK");
      s.parked = SwitchOn(sw, "PARK");
      s.parkState = StateOf(p.getState());
    } else if (p.isNameMatch("TELESCOPE_TRACK_STATE")) {
      INDI::PropertySwitch sw(p);
      s.canTrack = sw.findWidgetByName("TRACK_ON") && sw.findWidgetByName("TRACK_OFF");
      s.tracking = SwitchOn(sw, "TRACK_ON");
    } else if (p.isNameMatch("TELESCOPE_MOTION_NS") || p.isNameMatch("TELESCOPE_MOTION_WE")) {
      // Either motion property is enough to offer manual moves, and the last one reported sets
      // motionState.
      s.canMove = true;
      s.motionState = StateOf(p.getState());
    } else if (p.isNameMatch("TELESCOPE_SLEW_RATE")) {
      INDI::PropertySwitch sw(p);
      s.slewRates.clear();
      // A switch's label is preferred, and its name is used when the label is null or empty;
      // slewRate is the index of the switch that is on.
      for (const auto& w : sw) s.slewRates.push_back(w.getLabel() && *w.getLabel() ? w.getLabel() : w.getName());
      s.slewRate = sw.findOnSwitchIndex();
    } else if (p.isNameMatch("GEOGRAPHIC_COORD")) {
      INDI::PropertyNumber n(p);
      const auto* lat = n.findWidgetByName("LAT");
      const auto* lon = n.findWidgetByName("LONG");
      const auto* elev = n.findWidgetByName("ELEV");
      if (lat && lon && std::isfinite(lat->getValue()) && std::isfinite(lon->getValue())) {
        s.hasSite = true;
        s.latitude = lat->getValue();
        s.longitudeEast = lon->getValue();
        // Elevation is optional: when missing or non-finite it becomes 0 while latitude and
        // longitude are still taken. siteUpdates counts every report, valid or not, so a caller
        // can see a reply arrive.
        s.elevation = elev && std::isfinite(elev->getValue()) ? elev->getValue() : 0.0;
      }
      s.siteState = StateOf(p.getState());
      ++s.siteUpdates;
    } else if (p.isNameMatch("TIME_UTC")) {
      INDI::PropertyText t(p);
      const auto* utc = t.findWidgetByName("UTC");
      const auto* offset = t.findWidgetByName("OFFSET");
      s.hasTime = utc != nullptr;
      s.utcText = utc && utc->getText() ? utc->getText() : "";
      s.offsetText = offset && offset->getText() ? offset->getText() : "";
      s.timeState = StateOf(p.getState());
      ++s.timeUpdates;
    }
  }

  void Fail(const std::string& why) {
    {
      std::lock_guard lock(mutex_);
      // After Cancel the status is left untouched and the server is not disconnected here; Stop
      // does that.
      if (cancel_) return;
      status_.link = IndiLink::kFailed;
      status_.error = why;
      closing_ = true;  // our own disconnection is not a loss
      Notify();
    }
    if (isServerConnected()) disconnectServer();
  }

  void RunConnect(const IndiAddress& address, int connectTimeoutMs, int listTimeoutMs) {
    setServer(address.host.c_str(), static_cast<unsigned>(address.port));
    const int ms = std::max(connectTimeoutMs, 1);
    // The library takes the time-out as seconds plus microseconds: 2500 ms gives 2 s and 500000
    // us. A zero or negative time-out is raised to 1 ms.
    setConnectionTimeout(static_cast<std::uint32_t>(ms / 1000), static_cast<std::uint32_t>(ms % 1000) * 1000u);
    const auto start = Clock::now();
    const bool ok = connectServer();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    const std::string where = address.ServerText();
    if (!ok) {
      // A failure more than 250 ms before the time-out is read as a refusal or unknown host; one
      // nearer the time-out is read as no answer. With ms 3000, a failure after 40 ms is reported
      // as refused.
      Fail(took + 250 < ms ? "The INDI server at " + where + " refused the connection, or the host is unknown."
                           : "No INDI server answered at " + where + " within " + Seconds(ms) + ".");
      return;
    }
    std::unique_lock lock(mutex_);
    const auto deadline = Clock::now() + std::chrono::milliseconds(listTimeoutMs);
    // Waits up to listTimeoutMs for the first telescope, a cancel, or a change of link such as a
    // drop reported by serverDisconnected.
    changed_.wait_until(lock, deadline, [this] {
      return cancel_ || !status_.telescopes.empty() || status_.link != IndiLink::kConnecting;
    });
    if (cancel_ || status_.link != IndiLink::kConnecting) return;
    if (status_.telescopes.empty()) {
      std::string why;
      // No device at all suggests the peer is not an INDI server; devices without a telescope
      // interface are named so the user sees what is there.
      if (devices_.empty()) {
        why = "The server at " + where + " sent no INDI device within " + Seconds(listTimeoutMs) +
              " (is it an INDI server?).";
      } else {
        std::string names;
        for (const auto& d : devices_) names += (names.empty() ? "" : ", ") + d;
        why = "The INDI server at " + where + " has no telescope (its devices: " + names + ").";
      }
      // Fail takes mutex_ itself, so the lock is released first.
      lock.unlock();
      Fail(why);
      return;
    }
    // Gives the remaining telescopes kListSettleMs to arrive; only cancel_ ends this early, and
    // running out is the normal path to kServer.
    changed_.wait_for(lock, std::chrono::milliseconds(kListSettleMs), [this] { return cancel_; });
    if (cancel_ || status_.link != IndiLink::kConnecting) return;
    status_.link = IndiLink::kServer;
    Notify();
  }

  void RunDevice(const std::string& device, int timeoutMs) {
    {
      std::lock_guard lock(mutex_);
      // The name must be one the server listed as a telescope. Otherwise the connection is closed,
      // with closing_ set so the close reads as this failure rather than a loss.
      if (std::find(status_.telescopes.begin(), status_.telescopes.end(), device) == status_.telescopes.end()) {
        status_.link = IndiLink::kFailed;
        status_.error = "The INDI server at " + status_.server + " has no telescope named " + device + ".";
        closing_ = true;
        Notify();
      }
    }
    if (Snapshot().link == IndiLink::kFailed) {
      if (isServerConnected()) disconnectServer();
      return;
    }
    // What the device already told before it was chosen.
    if (INDI::BaseDevice dev = getDevice(device.c_str()); dev.isValid()) {
      std::lock_guard lock(mutex_);
      // Take dropped these properties while no device was chosen, so they are read from the
      // library's copy now.
      for (const char* name : {"CONNECTION", "EQUATORIAL_EOD_COORD", "TELESCOPE_PARK", "TELESCOPE_TRACK_STATE",
                               "TELESCOPE_MOTION_NS", "TELESCOPE_SLEW_RATE", "GEOGRAPHIC_COORD",
                               "TIME_UTC"}) {
        INDI::Property p = dev.getProperty(name);
        if (p.isValid()) Read(p);
      }
    }
    {
      std::lock_guard lock(mutex_);
      // Cleared so an alert read from the earlier state does not end the wait below at once.
      connectionAlert_ = false;
    }
    connectDevice(device.c_str());
    std::unique_lock lock(mutex_);
    // The wait ends early on a connection alert, a cancel or a change of link, or once the device
    // reports connected with a position.
    const bool ready = changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
      return cancel_ || status_.link != IndiLink::kConnecting || connectionAlert_ ||
             (deviceConnected_ && status_.hasPosition);
    });
    if (cancel_ || status_.link != IndiLink::kConnecting) return;
    // Without an alert the message names the time-out; the driver's last message, when there is
    // one, is appended.
    if (!ready || !deviceConnected_ || !status_.hasPosition) {
      const std::string why = "The device " + device + " did not connect" +
                              (connectionAlert_ ? "" : " within " + Seconds(timeoutMs)) +
                              (status_.lastMessage.empty() ? "." : ": " + status_.lastMessage);
      lock.unlock();
      Fail(why);
      return;
    }
    // A driver may define its coordinates before it has read the mount; the
    // next report is the mount's own.
    const std::uint64_t first = status_.positionUpdates;
    // This wait running out is not a failure: the link still becomes kDevice with whatever
    // position is held.
    changed_.wait_for(lock, std::chrono::milliseconds(kFirstReportMs),
                      [&] { return cancel_ || status_.link != IndiLink::kConnecting || status_.positionUpdates > first; });
    if (cancel_ || status_.link != IndiLink::kConnecting) return;
    status_.link = IndiLink::kDevice;
    Notify();
  }

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  // Held across building and sending one property so concurrent commands do not interleave.
  std::mutex sendMutex_;
  IndiMountStatus status_;
  std::deque<std::string> messages_;
  std::vector<std::string> devices_;  // every device the server named
  std::uint64_t version_ = 0;
  // Set from the CONNECTION property and read by RunDevice's wait, both under mutex_.
  bool deviceConnected_ = false, connectionAlert_ = false;
  bool cancel_ = false, closing_ = false;
  // Runs the current connection step; ConnectDevice and Stop join it.
  std::thread worker_;
};

IndiMount::IndiMount() = default;

IndiMount::~IndiMount() { Disconnect(); }

void IndiMount::StartConnect(const IndiAddress& address, int connectTimeoutMs, int listTimeoutMs) {
  Disconnect();
  client_ = std::make_unique<Client>();
  client_->Connect(address, connectTimeoutMs, listTimeoutMs);
}

void IndiMount::StartDevice(const std::string& device, int timeoutMs) {
  if (client_) client_->ConnectDevice(device, timeoutMs);
}

void IndiMount::Disconnect() {
  if (!client_) return;
  if (client_->Busy()) {
    // Still reaching the server (bounded by its time-out): let that end on
    // a thread of its own rather than hold the caller.
    client_->Cancel();
    // The detached thread owns the client, and destroying it runs Stop, which joins the worker and
    // disconnects; the Cancel just before shortens the worker's waits.
    std::thread([client = std::move(client_)]() mutable { client.reset(); }).detach();
    return;
  }
  client_->Stop();
  client_.reset();
}

// Without a client the status is a default IndiMountStatus.
IndiMountStatus IndiMount::Status() const { return client_ ? client_->Snapshot() : IndiMountStatus{}; }

std::vector<std::string> IndiMount::TakeMessages() {
  return client_ ? client_->TakeMessages() : std::vector<std::string>{};
}

bool IndiMount::WaitFor(const std::function<bool(const IndiMountStatus&)>& pred, int timeoutMs) const {
  return client_ && client_->WaitFor(pred, timeoutMs);
}

namespace {
bool NotConnected(std::string& error) {
  error = "no mount is connected";
  return false;
}
}  // namespace

bool IndiMount::GoTo(double raDate, double decDate, std::string& error) {
  return client_ ? client_->SendCoordinates("TRACK", raDate, decDate, error) : NotConnected(error);
}

bool IndiMount::Sync(double raDate, double decDate, std::string& error) {
  return client_ ? client_->SendCoordinates("SYNC", raDate, decDate, error) : NotConnected(error);
}

bool IndiMount::Abort(std::string& error) {
  return client_ ? client_->SendSwitch("TELESCOPE_ABORT_MOTION", "ABORT", error) : NotConnected(error);
}

bool IndiMount::Move(IndiDirection d, bool start, std::string& error) {
  if (!client_) return NotConnected(error);
  const bool ns = d == IndiDirection::kNorth || d == IndiDirection::kSouth;
  const char* property = ns ? "TELESCOPE_MOTION_NS" : "TELESCOPE_MOTION_WE";
  if (!start) return client_->SendAllOff(property, error);
  // reset in SendSwitch turns the property's other direction off, so starting south ends a move
  // north.
  const char* element = d == IndiDirection::kNorth   ? "MOTION_NORTH"
                        : d == IndiDirection::kSouth ? "MOTION_SOUTH"
                        : d == IndiDirection::kWest  ? "MOTION_WEST"
                                                     : "MOTION_EAST";
  return client_->SendSwitch(property, element, error);
}

bool IndiMount::StopMotion(std::string& error) {
  if (!client_) return NotConnected(error);
  // Both directions are stopped even if the first fails; error then holds the latest failure's
  // reason.
  const bool ns = client_->SendAllOff("TELESCOPE_MOTION_NS", error);
  const bool we = client_->SendAllOff("TELESCOPE_MOTION_WE", error);
  return ns && we;
}

bool IndiMount::SetSlewRate(int index, std::string& error) {
  return client_ ? client_->SendSwitchIndex("TELESCOPE_SLEW_RATE", index, error) : NotConnected(error);
}

bool IndiMount::Park(bool park, std::string& error) {
  return client_ ? client_->SendSwitch("TELESCOPE_PARK", park ? "PARK" : "UNPARK", error) : NotConnected(error);
}

bool IndiMount::SetTracking(bool on, std::string& error) {
  return client_ ? client_->SendSwitch("TELESCOPE_TRACK_STATE", on ? "TRACK_ON" : "TRACK_OFF", error)
                 : NotConnected(error);
}

bool IndiMount::SetSite(double latitudeDeg, double longitudeEastDeg, double elevationM, std::string& error) {
  if (!client_) return NotConnected(error);
  if (!std::isfinite(latitudeDeg) || latitudeDeg < -90 || latitudeDeg > 90 || !std::isfinite(longitudeEastDeg) ||
      !std::isfinite(elevationM)) {
    error = "the site is outside -90..90 degrees of latitude";
    return false;
  }
  // Longitude goes out normalized to 0..360 east, so -75 is sent as 285.
  return client_->SendNumbers("GEOGRAPHIC_COORD",
                              {{"LAT", latitudeDeg}, {"LONG", IndiLongitude(longitudeEastDeg)}, {"ELEV", elevationM}},
                              error);
}

bool IndiMount::SetTime(double jdUt, double utcOffsetHours, std::string& error) {
  if (!client_) return NotConnected(error);
  // Offsets beyond 14 hours either way are refused before anything is sent.
  if (!std::isfinite(jdUt) || !std::isfinite(utcOffsetHours) || std::fabs(utcOffsetHours) > 14) {
    error = "the time or its offset from UT (-14..14 h) is out of range";
    return false;
  }
  return client_->SendTexts("TIME_UTC", {{"UTC", IndiUtcText(jdUt)}, {"OFFSET", IndiOffsetText(utcOffsetHours)}},
                            error);
}

}  // namespace cv
