// caelvista-scope --indi: the commands on a mount behind an INDI server.
#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <unistd.h>

#include <ostream>
#include <sstream>

#include "astro/true_of_date.h"
#include "scope_tool.h"
#include "telescope/indi_mount.h"
#include "telescope/indi_pointing.h"
#include "tool_json.h"

namespace cv {

namespace {

using tool::Json;

// A place under the names the tool first gave (ra_hours, dec_degrees) and
// the names every tool's JSON shares (ra_h, dec_deg).
Json Place(double raHours, double decDeg) {
  // Builds the place under both naming schemes in one object: the two keys set here, plus the
  // shared ones that tool::PutEquatorial adds from the same two numbers.
  Json j = {{"ra_hours", raHours}, {"dec_degrees", decDeg}};
  tool::PutEquatorial(j, raHours, decDeg);
  return j;
}

// Time for the mount to take up a command (its property turns Busy, Ok or
// Alert) when the caller does not wait for the motion itself.
constexpr int kAnswerMs = kIndiAnswerMs;

// Rounds RA to whole seconds and wraps at 86400, so 23.99999 h shows as 00:00:00. Dec uses its
// absolute value, with the sign taken from decDeg. Example: 18.6156 h gives 67016 s, shown as
// 18:36:56; 38.7837° gives 139621 arc-seconds, shown as +38:47:01.
std::string Hms(double raHours, double decDeg) {
  const long s = std::lround(raHours * 3600.0) % 86400;
  const long d = std::lround(std::fabs(decDeg) * 3600.0);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%10.6f %+10.6f  (RA %02ld:%02ld:%02ld Dec %c%02ld:%02ld:%02ld)", raHours, decDeg,
                s / 3600, (s / 60) % 60, s % 60, decDeg < 0 ? '-' : '+', d / 3600, (d / 60) % 60, d % 60);
  return buf;
}

// Holds the options, the two output streams and one IndiMount for a single command. Go connects
// and dispatches, and each command method returns the process exit status.
class Run {
 public:
  Run(const ScopeOptions& o, std::ostream& out, std::ostream& err) : o_(o), out_(out), err_(err) {}

  // With --json the failure is also a {"ok":false,"error":…} line on out, so a script reading out
  // sees every outcome; the plain line always goes to err.
  int Fail(const std::string& why) {
    if (o_.json) {
      Json j;
      j["ok"] = false;
      j["error"] = why;
      out_ << j.dump() << "\n";
    }
    err_ << "caelvista-scope: " << why << "\n";
    return 1;
  }

  // Connects in two stages, first to the server (its telescope list) and then to one device. Each
  // stage waits on the mount's link state.
  int Go() {
    mount_.StartConnect(o_.indi);
    // The wait covers both the connect and listing timeouts, plus a 2 s margin.
    const int budget = kIndiConnectTimeoutMs + kIndiListTimeoutMs + 2000;
    if (!mount_.WaitFor([](const IndiMountStatus& s) { return s.link == IndiLink::kServer; }, budget))
      return Fail(Why("the INDI server did not answer"));
    const IndiMountStatus listed = mount_.Status();
    // detect needs only the server's list, so it answers before any device is chosen.
    if (o_.command == "detect") return Detect(listed);
    std::string device = o_.indi.device;
    // With no device named, the sole listed telescope is taken. Zero or several telescopes fail,
    // naming the ones that are there.
    if (device.empty()) {
      if (listed.telescopes.size() != 1) {
        std::string names;
        for (const auto& t : listed.telescopes) names += (names.empty() ? "" : ", ") + t;
        return Fail("the INDI server at " + listed.server + " has " + std::to_string(listed.telescopes.size()) +
                    " telescopes (" + names + "): name one as HOST:PORT/DEVICE");
      }
      device = listed.telescopes.front();
    }
    mount_.StartDevice(device);
    if (!mount_.WaitFor([](const IndiMountStatus& s) { return s.link == IndiLink::kDevice; },
                        kIndiDeviceTimeoutMs + 2000))
      return Fail(Why("the device did not connect"));
    if (o_.command == "where") return Where();
    if (o_.command == "goto" || o_.command == "sync") return Point(o_.command == "sync");
    if (o_.command == "abort") return Abort();
    if (o_.command == "park" || o_.command == "unpark") return Park(o_.command == "park");
    if (o_.command == "set-site") return SetSite();
    if (o_.command == "set-time") return SetTime(SystemUtcOffsetHours());
    return Fail("unknown command " + o_.command);
  }

 private:
  // Prefers the mount's own error text when it has one, because it is more precise than the
  // generic fallback.
  std::string Why(const std::string& fallback) const {
    const IndiMountStatus s = mount_.Status();
    if (!s.error.empty()) return s.error;
    return fallback;
  }

  // Reads the clock once, so the J2000 place, the of-date place, the epoch and the instant all
  // describe the same moment. Site, parked and tracking appear only when the mount reports them.
  Json Position(const IndiMountStatus& s) const {
    const Instant now = ClockInstant();
    const IndiPlace p = MountPlace(s, now);
    Json j;
    j["ok"] = true;
    j["server"] = s.server;
    j["device"] = s.device;
    j["j2000"] = Place(p.ra2000, p.dec2000);
    j["of_date"] = Place(p.raDate, p.decDate);
    j["epoch"] = JulianEpochOf(now);
    j["instant"] = tool::TimeJson(now.jdUt, SystemUtcOffsetHours());
    if (s.hasSite) j["site"] = {{"lat_deg", s.latitude}, {"lon_east_deg", s.longitudeEast}};
    j["state"] = std::string(IndiStateName(s.coordState));
    j["activity"] = IndiActivityText(s);
    if (s.canPark) j["parked"] = s.parked;
    if (s.canTrack) j["tracking"] = s.tracking;
    return j;
  }

  int Detect(const IndiMountStatus& s) {
    if (o_.json) {
      out_ << Json{{"ok", true}, {"server", s.server}, {"telescopes", s.telescopes}}.dump() << "\n";
      return 0;
    }
    out_ << "INDI server at " << s.server << ", telescopes:\n";
    for (const auto& t : s.telescopes) out_ << "  " << t << "\n";
    return 0;
  }

  int Where() {
    const IndiMountStatus s = mount_.Status();
    if (o_.json) {
      out_ << Position(s).dump() << "\n";
      return 0;
    }
    const Json j = Position(s);
    char e[32];
    std::snprintf(e, sizeof e, "%.2f", j["epoch"].get<double>());
    out_ << "J2000 " << Hms(j["j2000"]["ra_hours"], j["j2000"]["dec_degrees"]) << "\n";
    // The of-date line uses the status directly, while the J2000 line comes from MountPlace via
    // Position.
    out_ << "date  " << Hms(s.raDate, s.decDate) << "  epoch " << e << "\n";
    out_ << "state " << IndiStateName(s.coordState) << ": " << IndiActivityText(s) << "\n";
    return 0;
  }

  // Waits for the mount's answer to a position sent: Busy (moving), Ok
  // (taken) or Alert (refused). A driver that keeps reporting Idle has not
  // taken it (INDI's simulator does so while parked, with a warning). Then,
  // with untilStill, waits for the motion to end.
  // Returns the failure text, or "" when it went well.
  std::string AwaitCoordinates(std::uint64_t before, bool untilStill) {
    // Alert counts as an answer at once. Otherwise a report must be newer than `before` and not
    // Idle, so a stale Ok from before the send is not mistaken for acceptance.
    const bool answered = mount_.WaitFor(
        [&](const IndiMountStatus& s) {
          return s.coordState == IndiState::kAlert ||
                 (s.positionUpdates != before && s.coordState != IndiState::kIdle);
        },
        kAnswerMs);
    IndiMountStatus s = mount_.Status();
    // A lost link returns the mount's own error text, ahead of any other reason.
    if (s.link != IndiLink::kDevice) return s.error;
    const std::string message = s.lastMessage.empty() ? std::string() : ": " + s.lastMessage;
    if (s.coordState == IndiState::kAlert) return "the mount refused" + message;
    if (!answered) return "the mount did not take the position within " + std::to_string(kAnswerMs / 1000) + " s" +
                          message;
    // Without a motion wait, the command succeeds once the position is taken.
    if (!untilStill || o_.waitSeconds <= 0) return "";
    // Waits up to --wait seconds for Busy to end; for example, --wait 60 gives 60000 ms.
    const bool still = mount_.WaitFor(
        [](const IndiMountStatus& m) { return m.coordState != IndiState::kBusy; },
        static_cast<int>(o_.waitSeconds * 1000));
    s = mount_.Status();
    if (s.link != IndiLink::kDevice) return s.error;
    if (s.coordState == IndiState::kAlert)
      return "the mount refused" + (s.lastMessage.empty() ? std::string() : ": " + s.lastMessage);
    if (!still) return "the mount was still moving after " + std::to_string(static_cast<int>(o_.waitSeconds)) + " s";
    return "";
  }

  int Point(bool sync) {
    std::string error;
    // Records the report count before sending, so AwaitCoordinates can tell the answer from
    // earlier reports. A sync never waits for motion.
    const std::uint64_t before = mount_.Status().positionUpdates;
    switch (IndiPoint(mount_, o_.ra, o_.dec, ClockInstant(), IndiSite{}, sync, error)) {
      case IndiGoToResult::kBelowHorizon: return Fail(error);
      case IndiGoToResult::kFailed: return Fail(error);
      case IndiGoToResult::kSent: break;
    }
    if (const std::string why = AwaitCoordinates(before, !sync && o_.waitSeconds > 0); !why.empty())
      return Fail(why);
    if (o_.json) {
      Json j = Position(mount_.Status());
      j["target_j2000"] = Place(o_.ra, o_.dec);
      out_ << j.dump() << "\n";
      return 0;
    }
    // The wording follows what was waited for: synchronised, arrived after --wait, or still
    // slewing.
    out_ << (sync ? "synchronised on " : o_.waitSeconds > 0 ? "arrived at " : "slewing to ") << Hms(o_.ra, o_.dec)
         << "\n";
    return 0;
  }

  int Abort() {
    std::string error;
    if (!mount_.Abort(error)) return Fail(error);
    // The wait's result is not checked: whatever state the mount shows after kAnswerMs is
    // reported.
    mount_.WaitFor([](const IndiMountStatus& s) { return s.coordState != IndiState::kBusy; }, kAnswerMs);
    const IndiMountStatus s = mount_.Status();
    if (s.link != IndiLink::kDevice) return Fail(s.error);
    if (o_.json) {
      out_ << Position(s).dump() << "\n";
      return 0;
    }
    out_ << "aborted: " << IndiActivityText(s) << "\n";
    return 0;
  }

  int Park(bool park) {
    std::string error;
    if (!mount_.Park(park, error)) return Fail(error);
    // Without --wait, the wait lasts kAnswerMs and ends as soon as parking starts (Busy) or the
    // mount already matches. With --wait, the motion must end with parked matching the request.
    // Alert ends either wait.
    const int ms = o_.waitSeconds > 0 ? static_cast<int>(o_.waitSeconds * 1000) : kAnswerMs;
    const bool done = mount_.WaitFor(
        [&](const IndiMountStatus& s) {
          if (s.parkState == IndiState::kAlert) return true;
          return o_.waitSeconds > 0 ? s.parkState != IndiState::kBusy && s.parked == park
                                    : s.parkState == IndiState::kBusy || s.parked == park;
        },
        ms);
    const IndiMountStatus s = mount_.Status();
    if (s.link != IndiLink::kDevice) return Fail(s.error);
    if (s.parkState == IndiState::kAlert)
      return Fail("the mount refused" + (s.lastMessage.empty() ? std::string() : ": " + s.lastMessage));
    if (!done) return Fail(std::string("the mount did not ") + (park ? "park" : "unpark") + " in time");
    if (o_.json) {
      out_ << Position(s).dump() << "\n";
      return 0;
    }
    // Tells a finished park or unpark apart from one still in progress, which is possible when
    // --wait was not given.
    out_ << (s.parked == park ? (park ? "parked" : "unparked") : (park ? "parking" : "unparking")) << "\n";
    return 0;
  }

  // Waits for the mount's next report of a property it was sent (by its
  // count) that is not Busy; "" when it took the values, else why not.
  std::string AwaitAnswer(const std::function<std::uint64_t(const IndiMountStatus&)>& updates,
                          const std::function<IndiState(const IndiMountStatus&)>& state,
                          const std::function<bool(const IndiMountStatus&)>& holdsSent, std::uint64_t before,
                          const char* what) {
    // A report from before the values arrived (the property's definition,
    // a driver's own update) is not the answer: wait for the values sent;
    // a driver that writes them in its own form answers by its report alone.
    const auto answered = [&](const IndiMountStatus& s) {
      // An answer is a report newer than `before` that is no longer Busy.
      return updates(s) != before && state(s) != IndiState::kBusy;
    };
    // Also waits for the sent values to show, unless the mount refused. The wait's own result is
    // not used, because the status is checked again below.
    mount_.WaitFor(
        [&](const IndiMountStatus& s) { return answered(s) && (state(s) == IndiState::kAlert || holdsSent(s)); },
        kAnswerMs);
    const IndiMountStatus s = mount_.Status();
    if (s.link != IndiLink::kDevice) return s.error;
    // Checked in order: link lost, then no answer, then refused. An answer whose values differ
    // from those sent still counts as taken, because some drivers rewrite them in their own form.
    if (!answered(s))
      return std::string("the mount did not answer the ") + what + " within " + std::to_string(kAnswerMs / 1000) +
             " s";
    if (state(s) == IndiState::kAlert)
      return std::string("the mount refused the ") + what +
             (s.lastMessage.empty() ? std::string() : ": " + s.lastMessage);
    return "";
  }

  // The clock: the computer's UT with `offsetHours`.
  std::string SendTime(double offsetHours) {
    std::string error;
    const std::uint64_t before = mount_.Status().timeUpdates;
    const double jd = ClockInstant().jdUt;
    if (!mount_.SetTime(jd, offsetHours, error)) return error;
    // The UTC text for the same jd that was sent is what identifies the mount's echo in utcText.
    const std::string sent = IndiUtcText(jd);
    return AwaitAnswer([](const IndiMountStatus& s) { return s.timeUpdates; },
                       [](const IndiMountStatus& s) { return s.timeState; },
                       [&sent](const IndiMountStatus& s) { return s.utcText == sent; }, before, "time");
  }

  Json Clock(const IndiMountStatus& s) const {
    Json j;
    j["ok"] = true;
    j["server"] = s.server;
    j["device"] = s.device;
    j["utc"] = s.utcText;
    j["offset"] = s.offsetText;
    return j;
  }

  int SetTime(double offsetHours) {
    if (const std::string why = SendTime(offsetHours); !why.empty()) return Fail(why);
    const IndiMountStatus s = mount_.Status();
    if (o_.json) {
      out_ << Clock(s).dump() << "\n";
      return 0;
    }
    out_ << "telescope clock set to " << s.utcText << " UT, offset " << s.offsetText << " h\n";
    return 0;
  }

  // The site, then the clock with the zone's offset: INDI keeps the zone
  // with the clock, where the LX200 command set keeps it with the site.
  int SetSite() {
    std::string error;
    const std::uint64_t before = mount_.Status().siteUpdates;
    // INDI takes longitude east, so the west value is negated: LON_WEST -115.86 is sent as 115.86
    // east.
    if (!mount_.SetSite(o_.latitude, -o_.longitudeWest, o_.elevation, error)) return Fail(error);
    const double latitude = o_.latitude;
    if (const std::string why = AwaitAnswer([](const IndiMountStatus& s) { return s.siteUpdates; },
                                            [](const IndiMountStatus& s) { return s.siteState; },
                                            [latitude](const IndiMountStatus& s) {
                                              // The site answer is recognised by its latitude
                                              // agreeing within 1e-6 degrees.
                                              return s.hasSite && std::fabs(s.latitude - latitude) < 1e-6;
                                            },
                                            before, "site");
        !why.empty())
      return Fail(why);
    // The offset from UT is the negated west zone plus 1 h with --dst; for example, TZ 5 with
    // --dst gives -4.
    if (const std::string why = SendTime(-o_.zoneWest + (o_.daylightSaving ? 1.0 : 0.0)); !why.empty())
      return Fail(why);
    const IndiMountStatus s = mount_.Status();
    if (o_.json) {
      Json j = Clock(s);
      j["site"] = {{"lat_deg", s.latitude}, {"lon_east_deg", s.longitudeEast}, {"elevation_m", s.elevation}};
      out_ << j.dump() << "\n";
      return 0;
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "telescope site set: latitude %.4f, longitude %.4f east, %.0f m; offset %s h\n",
                  s.latitude, s.longitudeEast, s.elevation, s.offsetText.c_str());
    out_ << buf;
    return 0;
  }

  const ScopeOptions& o_;
  std::ostream& out_;
  std::ostream& err_;
  IndiMount mount_;
};

}  // namespace

// Swaps file descriptor 2 for /dev/null while Run works, and gives Run a string stream for its
// failure lines. Those lines reach err only after the real standard error is restored.
int RunScopeIndi(const ScopeOptions& o, std::ostream& out, std::ostream& err) {
  // The INDI library logs its own traffic notes on the standard error; the
  // tool's answer is its one line, so those go to /dev/null meanwhile.
  std::fflush(stderr);
  // Flushing first sends any pending output to the real standard error before the swap. The flush
  // after Run pushes the library's buffered notes into /dev/null.
  const int saved = ::dup(STDERR_FILENO);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Swaps only when both the copy and the open succeeded, so standard error can always be put
  // back.
  if (saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
  std::ostringstream why;
  const int code = Run(o, out, why).Go();
  std::fflush(stderr);
  if (saved >= 0) {
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
  }
  err << why.str();
  return code;
}

}  // namespace cv
