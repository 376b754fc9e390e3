// caelvista-scope --indi: the commands on a mount behind an INDI server.
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <unistd.h>

#include <ostream>
#include <sstream>

#include "astro/true_of_date.h"
#include "scope_tool.h"
#include "telescope/indi_mount.h"
#include "telescope/indi_pointing.h"

namespace cv {

namespace {

using Json = nlohmann::ordered_json;

// Time for the mount to take up a command (its property turns Busy, Ok or
// Alert) when the caller does not wait for the motion itself.
constexpr int kAnswerMs = 3000;

std::string Hms(double raHours, double decDeg) {
  const long s = std::lround(raHours * 3600.0) % 86400;
  const long d = std::lround(std::fabs(decDeg) * 3600.0);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%10.6f %+10.6f  (RA %02ld:%02ld:%02ld Dec %c%02ld:%02ld:%02ld)", raHours, decDeg,
                s / 3600, (s / 60) % 60, s % 60, decDeg < 0 ? '-' : '+', d / 3600, (d / 60) % 60, d % 60);
  return buf;
}

class Run {
 public:
  Run(const ScopeOptions& o, std::ostream& out, std::ostream& err) : o_(o), out_(out), err_(err) {}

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

  int Go() {
    mount_.StartConnect(o_.indi);
    const int budget = kIndiConnectTimeoutMs + kIndiListTimeoutMs + 2000;
    if (!mount_.WaitFor([](const IndiMountStatus& s) { return s.link == IndiLink::kServer; }, budget))
      return Fail(Why("the INDI server did not answer"));
    const IndiMountStatus listed = mount_.Status();
    if (o_.command == "detect") return Detect(listed);
    std::string device = o_.indi.device;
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
    return Fail("unknown command " + o_.command);
  }

 private:
  std::string Why(const std::string& fallback) const {
    const IndiMountStatus s = mount_.Status();
    if (!s.error.empty()) return s.error;
    return fallback;
  }

  Json Position(const IndiMountStatus& s) const {
    const Instant now = ClockInstant();
    const IndiPlace p = MountPlace(s, now);
    Json j;
    j["ok"] = true;
    j["server"] = s.server;
    j["device"] = s.device;
    j["j2000"] = {{"ra_hours", p.ra2000}, {"dec_degrees", p.dec2000}};
    j["of_date"] = {{"ra_hours", p.raDate}, {"dec_degrees", p.decDate}};
    j["epoch"] = JulianEpochOf(now);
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
    out_ << "date  " << Hms(s.raDate, s.decDate) << "  epoch " << e << "\n";
    out_ << "state " << IndiStateName(s.coordState) << ": " << IndiActivityText(s) << "\n";
    return 0;
  }

  // Waits for the coordinates property to settle: Busy while moving.
  // Returns the failure text, or "" when it went well.
  std::string AwaitCoordinates(std::uint64_t before, bool untilStill) {
    const int ms = untilStill && o_.waitSeconds > 0 ? static_cast<int>(o_.waitSeconds * 1000) : kAnswerMs;
    const bool settled = mount_.WaitFor(
        [&](const IndiMountStatus& s) {
          if (s.coordState == IndiState::kAlert) return true;
          if (s.positionUpdates == before) return false;
          return untilStill ? s.coordState != IndiState::kBusy : true;
        },
        ms);
    const IndiMountStatus s = mount_.Status();
    if (s.link != IndiLink::kDevice) return s.error;
    if (s.coordState == IndiState::kAlert)
      return "the mount refused" + (s.lastMessage.empty() ? std::string() : ": " + s.lastMessage);
    if (!settled && untilStill && o_.waitSeconds > 0)
      return "the mount was still moving after " + std::to_string(static_cast<int>(o_.waitSeconds)) + " s";
    return "";
  }

  int Point(bool sync) {
    std::string error;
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
      j["target_j2000"] = {{"ra_hours", o_.ra}, {"dec_degrees", o_.dec}};
      out_ << j.dump() << "\n";
      return 0;
    }
    out_ << (sync ? "synchronised on " : o_.waitSeconds > 0 ? "arrived at " : "slewing to ") << Hms(o_.ra, o_.dec)
         << "\n";
    return 0;
  }

  int Abort() {
    std::string error;
    if (!mount_.Abort(error)) return Fail(error);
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
    out_ << (s.parked == park ? (park ? "parked" : "unparked") : (park ? "parking" : "unparking")) << "\n";
    return 0;
  }

  const ScopeOptions& o_;
  std::ostream& out_;
  std::ostream& err_;
  IndiMount mount_;
};

}  // namespace

int RunScopeIndi(const ScopeOptions& o, std::ostream& out, std::ostream& err) {
  // The INDI library logs its own traffic notes on the standard error; the
  // tool's answer is its one line, so those go to /dev/null meanwhile.
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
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
