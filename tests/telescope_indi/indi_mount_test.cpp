// The INDI client against INDI's own server and telescope simulator, and
// against servers that misbehave: connection, GoTo, Sync, Abort, park, the
// server killed mid-slew, and every failure reported within bounded time.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "astro/true_of_date.h"
#include "scope_tool.h"
#include "telescope/indi_mount.h"
#include "telescope/indi_pointing.h"
#include "telescope_indi/indi_server.h"

// The INDI client library keeps the records of a device that went away (and
// the parser's buffers of a broken document) after its client is gone; the
// leak checker is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libindiclient\n"; }

namespace cv {
namespace {

using indi_test::FakeServer;
using indi_test::SimulatorServer;
using Clock = std::chrono::steady_clock;

class PrivateNetwork : public ::testing::Environment {
 public:
  void SetUp() override {
    for (const char* p : {"indiserver", "indi_simulator_telescope", "indi_setprop", "indi_getprop"})
      if (!indi_test::OnPath(p)) indi_test::g_skip = std::string(p) + " is not installed";
    std::string why;
    if (indi_test::g_skip.empty() && !indi_test::EnterPrivateNetwork(why)) indi_test::g_skip = why;
  }
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new PrivateNetwork);

#define SKIP_WITHOUT_INDI() \
  if (!indi_test::g_skip.empty()) GTEST_SKIP() << indi_test::g_skip

constexpr const char* kSimulator = "Telescope Simulator";
// Vega, mean place J2000.0 (Hipparcos): 18h36m56.336s +38d47'01.28".
constexpr double kVegaRa = 18.0 + 36.0 / 60 + 56.336 / 3600, kVegaDec = 38.0 + 47.0 / 60 + 1.28 / 3600;

double SeparationArcmin(double ra1, double dec1, double ra2, double dec2) {
  constexpr double r = 3.14159265358979 / 180;
  const double c = std::sin(dec1 * r) * std::sin(dec2 * r) +
                   std::cos(dec1 * r) * std::cos(dec2 * r) * std::cos((ra1 - ra2) * 15 * r);
  return std::acos(std::min(1.0, c)) / r * 60;
}

// Vega's place of date by the annual precession of Meeus (Astronomical
// Algorithms, eq. 21.1): m = 3.07496 s + 0.00186 s T, n = 1.33621 s -
// 0.00057 s T per year at the middle of the interval; a method apart from the
// rigorous one the program uses, good to a few arc seconds over decades
// (nutation, up to 17", is left out of it).
void VegaOfDate(double epoch, double& ra, double& dec) {
  const double years = epoch - 2000.0, tMid = years / 200.0;
  const double m = 3.07496 + 0.00186 * tMid, n = 1.33621 - 0.00057 * tMid;  // seconds of time
  constexpr double r = 3.14159265358979 / 180;
  const double a = kVegaRa * 15 * r, d = kVegaDec * r;
  ra = kVegaRa + (m + n * std::sin(a) * std::tan(d)) * years / 3600.0;
  dec = kVegaDec + n * 15 * std::cos(a) * years / 3600.0;
}

class IndiMountTest : public ::testing::Test {
 protected:
  // Connects the simulator's device; the site moved near the pole so that
  // Vega is up at any hour.
  void ConnectSimulator(IndiMount& mount, SimulatorServer& server) {
    ASSERT_TRUE(server.Start());
    mount.StartConnect(IndiAddress{"127.0.0.1", server.Port(), ""});
    ASSERT_TRUE(mount.WaitFor([](const IndiMountStatus& s) { return s.link == IndiLink::kServer; }, 12000))
        << mount.Status().error;
    ASSERT_EQ(mount.Status().telescopes, std::vector<std::string>{kSimulator});
    mount.StartDevice(kSimulator);
    ASSERT_TRUE(mount.WaitFor([](const IndiMountStatus& s) { return s.link == IndiLink::kDevice; }, 20000))
        << mount.Status().error;
    ASSERT_TRUE(server.SetProp(std::string(kSimulator) + ".GEOGRAPHIC_COORD.LAT;LONG;ELEV=89;10;0"));
    ASSERT_TRUE(mount.WaitFor([](const IndiMountStatus& s) { return s.hasSite && s.latitude == 89; }, 5000));
  }

  // Waits for a slew to begin and then to end; false when it did not end.
  static bool SlewEnds(IndiMount& mount, std::uint64_t before, int ms) {
    return mount.WaitFor(
        [&](const IndiMountStatus& s) {
          return s.positionUpdates > before + 1 && s.coordState != IndiState::kBusy;
        },
        ms);
  }
};

TEST_F(IndiMountTest, GoToSyncAbortParkOnTheSimulator) {
  SKIP_WITHOUT_INDI();
  SimulatorServer server;
  IndiMount mount;
  ConnectSimulator(mount, server);
  std::string error;

  // Sync a degree south of Vega: the mount then reports that place.
  const Instant t0 = ClockInstant();
  ASSERT_EQ(IndiPoint(mount, kVegaRa, kVegaDec - 1, t0, {}, true, error), IndiGoToResult::kSent) << error;
  ASSERT_TRUE(mount.WaitFor(
      [](const IndiMountStatus& s) { return s.hasPosition && std::fabs(s.decDate - (kVegaDec - 1)) < 0.1; }, 5000));
  {
    const IndiPlace p = MountPlace(mount.Status(), ClockInstant());
    EXPECT_LT(SeparationArcmin(p.ra2000, p.dec2000, kVegaRa, kVegaDec - 1), 1.0)
        << "after the sync the mount reports " << p.ra2000 << " h " << p.dec2000 << " deg";
  }

  // GoTo Vega, wait for the slew to end: the mount stands within 1' of
  // Vega's place of date, worked out apart.
  std::uint64_t before = mount.Status().positionUpdates;
  const Instant t1 = ClockInstant();
  ASSERT_EQ(IndiPoint(mount, kVegaRa, kVegaDec, t1, {}, false, error), IndiGoToResult::kSent) << error;
  ASSERT_TRUE(SlewEnds(mount, before, 60000)) << IndiActivityText(mount.Status());
  {
    const IndiMountStatus s = mount.Status();
    double ra = 0, dec = 0;
    VegaOfDate(JulianEpochOf(t1), ra, dec);
    EXPECT_LT(SeparationArcmin(s.raDate, s.decDate, ra, dec), 1.0)
        << "mount at " << s.raDate << " h " << s.decDate << " deg of date; Vega of date " << ra << " h " << dec;
    EXPECT_EQ(IndiActivityText(s), "Tracking");
  }

  // A long slew aborted stops short of its target and stays there.
  before = mount.Status().positionUpdates;
  ASSERT_EQ(IndiPoint(mount, std::fmod(kVegaRa + 3, 24), 60, ClockInstant(), {}, false, error),
            IndiGoToResult::kSent)
      << error;
  ASSERT_TRUE(mount.WaitFor([&](const IndiMountStatus& s) { return s.coordState == IndiState::kBusy; }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(mount.Abort(error)) << error;
  ASSERT_TRUE(mount.WaitFor([](const IndiMountStatus& s) { return s.coordState != IndiState::kBusy; }, 3000))
      << "still slewing 3 s after the abort";
  const IndiMountStatus stopped = mount.Status();
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  const IndiMountStatus later = mount.Status();
  EXPECT_LT(SeparationArcmin(stopped.raDate, stopped.decDate, later.raDate, later.decDate), 1.0)
      << "the mount went on moving after the abort";
  EXPECT_GT(SeparationArcmin(later.raDate, later.decDate, std::fmod(kVegaRa + 3, 24), 60), 60.0)
      << "the abort came too late to show";

  // Park, then unpark.
  ASSERT_TRUE(mount.Status().canPark);
  ASSERT_TRUE(mount.Park(true, error)) << error;
  EXPECT_TRUE(mount.WaitFor([](const IndiMountStatus& s) { return IndiActivityText(s) == "Parking"; }, 3000))
      << IndiActivityText(mount.Status());
  EXPECT_TRUE(mount.WaitFor(
      [](const IndiMountStatus& s) { return s.parked && s.parkState != IndiState::kBusy; }, 90000))
      << IndiActivityText(mount.Status());
  EXPECT_EQ(IndiActivityText(mount.Status()), "Parked");
  ASSERT_TRUE(mount.Park(false, error)) << error;
  EXPECT_TRUE(mount.WaitFor([](const IndiMountStatus& s) { return !s.parked; }, 10000));
}

TEST_F(IndiMountTest, BelowTheHorizonIsRefusedBeforeAnythingIsSent) {
  SKIP_WITHOUT_INDI();
  SimulatorServer server;
  IndiMount mount;
  ConnectSimulator(mount, server);
  std::string error;
  // 89 deg north: the sky south of -1 deg never rises.
  EXPECT_EQ(IndiPoint(mount, 6.0, -30, ClockInstant(), {}, false, error), IndiGoToResult::kBelowHorizon);
  EXPECT_EQ(error, kIndiBelowHorizonText);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_NE(mount.Status().coordState, IndiState::kBusy);
}

TEST_F(IndiMountTest, ServerKilledMidSlewIsReportedWithinFiveSeconds) {
  SKIP_WITHOUT_INDI();
  SimulatorServer server;
  IndiMount mount;
  ConnectSimulator(mount, server);
  std::string error;
  ASSERT_EQ(IndiPoint(mount, std::fmod(kVegaRa + 4, 24), 20, ClockInstant(), {}, false, error),
            IndiGoToResult::kSent);
  ASSERT_TRUE(mount.WaitFor([](const IndiMountStatus& s) { return s.coordState == IndiState::kBusy; }, 5000));
  const auto killed = Clock::now();
  server.Kill();
  mount.WaitFor([](const IndiMountStatus& s) { return false; }, 5000);  // returns when the link is lost
  const double seconds = std::chrono::duration<double>(Clock::now() - killed).count();
  const IndiMountStatus s = mount.Status();
  EXPECT_EQ(s.link, IndiLink::kLost);
  EXPECT_LT(seconds, 5.0);
  EXPECT_NE(s.error.find("was lost"), std::string::npos) << s.error;
  EXPECT_FALSE(mount.GoTo(1, 1, error));
  EXPECT_EQ(error, s.error);
}

TEST_F(IndiMountTest, DeviceThatDisappearsIsReported) {
  SKIP_WITHOUT_INDI();
  SimulatorServer server;
  IndiMount mount;
  ConnectSimulator(mount, server);
  server.StopDriver();
  mount.WaitFor([](const IndiMountStatus&) { return false; }, 5000);  // returns when the link is lost
  const IndiMountStatus s = mount.Status();
  EXPECT_EQ(s.link, IndiLink::kLost);
  EXPECT_NE(s.error.find(kSimulator), std::string::npos) << s.error;
}

// Servers that are not there or not INDI: each attempt ends kFailed with its
// reason within its time-out and a second's margin.
TEST_F(IndiMountTest, BadServersFailWithinBoundedTime) {
  SKIP_WITHOUT_INDI();
  constexpr int kConnectMs = 2000, kListMs = 2000;
  struct Case {
    const char* what;
    std::function<int()> start;  // returns the port
    const char* reason;
    int boundMs;
  };
  std::unique_ptr<FakeServer> silent, malformed, endless;
  std::unique_ptr<indi_test::BlackHole> hole;
  const Case cases[] = {
      {"a port nobody listens on", [] { return indi_test::NextPort(); }, "refused", 1000},
      {"a host that never completes the connection",
       [&] {
         hole = std::make_unique<indi_test::BlackHole>();
         return hole->Port();
       },
       "No INDI server answered", kConnectMs + 1000},
      {"a server that says nothing",
       [&] {
         silent = std::make_unique<FakeServer>(FakeServer::Behaviour::kSilent);
         return silent->Port();
       },
       "sent no INDI device within 2 s", kConnectMs + kListMs + 1000},
      {"a server that sends malformed XML",
       [&] {
         malformed = std::make_unique<FakeServer>(FakeServer::Behaviour::kMalformed);
         return malformed->Port();
       },
       "sent no INDI device within 2 s", kListMs + 1000},
      {"a server that sends one element without end",
       [&] {
         endless = std::make_unique<FakeServer>(FakeServer::Behaviour::kEndless);
         return endless->Port();
       },
       "sent no INDI device within 2 s", kListMs + 1000},
  };
  for (const Case& c : cases) {
    IndiMount mount;
    const int port = c.start();
    const auto start = Clock::now();
    mount.StartConnect(IndiAddress{"127.0.0.1", port, ""}, kConnectMs, kListMs);
    mount.WaitFor([](const IndiMountStatus& s) { return s.link == IndiLink::kServer; }, c.boundMs + 2000);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const IndiMountStatus s = mount.Status();
    EXPECT_EQ(s.link, IndiLink::kFailed) << c.what;
    EXPECT_LT(ms, c.boundMs) << c.what;
    EXPECT_NE(s.error.find(c.reason), std::string::npos) << c.what << ": " << s.error;
    EXPECT_NE(s.error.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << c.what << ": " << s.error;
    std::string error;
    EXPECT_FALSE(mount.GoTo(1, 1, error)) << c.what;
    const auto d0 = Clock::now();
    mount.Disconnect();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - d0).count(), 0.5) << c.what << ": Disconnect held";
  }
}

TEST_F(IndiMountTest, DisconnectWhileConnectingReturnsAtOnce) {
  SKIP_WITHOUT_INDI();
  indi_test::BlackHole hole;
  IndiMount mount;
  mount.StartConnect(IndiAddress{"127.0.0.1", hole.Port(), ""}, 3000, 1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(mount.Status().link, IndiLink::kConnecting);
  const auto start = Clock::now();
  mount.Disconnect();
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 0.5);
  EXPECT_EQ(mount.Status().link, IndiLink::kOff);
}

// caelvista-scope --indi, run in-process: the commands a script would give.
int Scope(const std::vector<std::string>& args, std::string& out, std::string& err) {
  ScopeOptions o;
  std::string error;
  if (!ParseScopeArgs(args, o, error)) {
    err = error;
    return 2;
  }
  std::ostringstream o1, o2;
  const int code = RunScope(o, o1, o2);
  out = o1.str();
  err = o2.str();
  return code;
}

TEST_F(IndiMountTest, ScopeToolDrivesTheSimulator) {
  SKIP_WITHOUT_INDI();
  SimulatorServer server;
  ASSERT_TRUE(server.Start());
  const std::string at = "127.0.0.1:" + std::to_string(server.Port());
  std::string out, err;

  ASSERT_EQ(Scope({"--indi", at, "--json", "detect"}, out, err), 0) << err;
  EXPECT_EQ(nlohmann::json::parse(out)["telescopes"], nlohmann::json::array({kSimulator}));
  // One telescope: the device may be left out.
  ASSERT_EQ(Scope({"--indi", at, "where"}, out, err), 0) << err;
  ASSERT_TRUE(server.SetProp(std::string(kSimulator) + ".GEOGRAPHIC_COORD.LAT;LONG;ELEV=89;10;0"));
  const std::string device = at + "/" + kSimulator;
  ASSERT_EQ(Scope({"--indi", device, "sync", std::to_string(kVegaRa), std::to_string(kVegaDec - 0.5)}, out, err), 0)
      << err;
  const Instant t = ClockInstant();
  ASSERT_EQ(Scope({"--indi", device, "--wait", "60", "goto", std::to_string(kVegaRa), std::to_string(kVegaDec)}, out,
                  err),
            0)
      << err;
  EXPECT_EQ(out.rfind("arrived at", 0), 0u) << out;
  ASSERT_EQ(Scope({"--indi", device, "--json", "where"}, out, err), 0) << err;
  const auto j = nlohmann::json::parse(out);
  double ra = 0, dec = 0;
  VegaOfDate(JulianEpochOf(t), ra, dec);
  EXPECT_LT(SeparationArcmin(j["of_date"]["ra_hours"], j["of_date"]["dec_degrees"], ra, dec), 1.0) << out;
  EXPECT_LT(SeparationArcmin(j["j2000"]["ra_hours"], j["j2000"]["dec_degrees"], kVegaRa, kVegaDec), 1.0) << out;
  EXPECT_EQ(j["state"], "Ok");

  // The numbers every tool's JSON shares, beside the names this tool began with.
  EXPECT_NEAR(j["of_date"]["ra_h"].get<double>(), j["of_date"]["ra_hours"].get<double>(), 1e-9);
  EXPECT_NEAR(j["j2000"]["dec_deg"].get<double>(), j["j2000"]["dec_degrees"].get<double>(), 1e-9);
  ASSERT_TRUE(j["instant"]["utc"].is_string()) << out;
  EXPECT_EQ(j["site"]["lat_deg"], 89);

  // Refusals are exit status 1 with one line, and a JSON object with --json.
  EXPECT_EQ(Scope({"--indi", device, "--json", "goto", "6", "-45"}, out, err), 1);
  EXPECT_EQ(err, "caelvista-scope: " + std::string(kIndiBelowHorizonText) + "\n");
  EXPECT_EQ(nlohmann::json::parse(out)["ok"], false);
  EXPECT_EQ(Scope({"--indi", at + "/No Such Mount", "where"}, out, err), 1);
  EXPECT_NE(err.find("has no telescope named No Such Mount"), std::string::npos) << err;

  ASSERT_EQ(Scope({"--indi", device, "--wait", "90", "park"}, out, err), 0) << err;
  EXPECT_EQ(out, "parked\n");
  // A GoTo the driver will not make: INDI's simulator has no limits to
  // trip, but parked it refuses every motion (its coordinates stay Idle, with
  // a warning): one line with the driver's words, not "slewing".
  EXPECT_EQ(Scope({"--indi", device, "--wait", "10", "goto", std::to_string(kVegaRa), std::to_string(kVegaDec)}, out,
                  err),
            1);
  EXPECT_EQ(err.rfind("caelvista-scope: the mount did not take the position within 3 s: ", 0), 0u) << err;
  EXPECT_NE(err.find("unpark"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  ASSERT_EQ(Scope({"--indi", device, "--wait", "10", "unpark"}, out, err), 0) << err;
  EXPECT_EQ(out, "unparked\n");
  ASSERT_EQ(Scope({"--indi", device, "abort"}, out, err), 0) << err;

  server.Kill();
  const auto start = Clock::now();
  EXPECT_EQ(Scope({"--indi", device, "where"}, out, err), 1);
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
  EXPECT_NE(err.find("refused"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Seconds between an INDI "YYYY-MM-DDTHH:MM:SS" and the computer's clock now.
double SecondsFromNow(const std::string& utc) {
  std::tm tm{};
  if (::strptime(utc.c_str(), "%Y-%m-%dT%H:%M:%S", &tm) == nullptr) return 1e9;
  return std::fabs(static_cast<double>(::timegm(&tm) - std::time(nullptr)));
}

// set-site and set-time reach the mount: read back with INDI's own
// indi_getprop. The site's longitude goes east 0..360 as INDI counts it, and
// the zone (hours WEST, daylight saving) as the clock's offset east of UT.
TEST_F(IndiMountTest, ScopeToolSetsTheSiteAndTheClock) {
  SKIP_WITHOUT_INDI();
  SimulatorServer server;
  ASSERT_TRUE(server.Start());
  const std::string device = "127.0.0.1:" + std::to_string(server.Port()) + "/" + kSimulator;
  const std::string prop = std::string(kSimulator) + ".";
  std::string out, err;
  struct {
    std::vector<std::string> args;  // after set-site
    double lat, longEast, elev, offset;
  } cases[] = {
      // Munich in summer: 11.58 E, zone -1 with daylight saving: UT + 2.
      {{"48.14", "-11.58", "-1", "--dst", "--elevation", "520"}, 48.14, 11.58, 520, 2},
      // Santiago de Chile: 70.65 W is 289.35 E; zone 4 W: UT - 4.
      {{"-33.45", "70.65", "4"}, -33.45, 289.35, 0, -4},
      // Mumbai: half-hour zone.
      {{"19.08", "-72.88", "-5.5"}, 19.08, 72.88, 0, 5.5},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--indi", device, "--json", "set-site"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(Scope(args, out, err), 0) << err;
    EXPECT_NEAR(std::stod(server.GetProp(prop + "GEOGRAPHIC_COORD.LAT")), c.lat, 1e-6) << out;
    EXPECT_NEAR(std::stod(server.GetProp(prop + "GEOGRAPHIC_COORD.LONG")), c.longEast, 1e-6) << out;
    EXPECT_NEAR(std::stod(server.GetProp(prop + "GEOGRAPHIC_COORD.ELEV")), c.elev, 1e-6) << out;
    EXPECT_DOUBLE_EQ(std::stod(server.GetProp(prop + "TIME_UTC.OFFSET")), c.offset) << out;
    EXPECT_LT(SecondsFromNow(server.GetProp(prop + "TIME_UTC.UTC")), 5.0) << out;
    const auto j = nlohmann::json::parse(out);
    EXPECT_NEAR(j["site"]["lon_east_deg"].get<double>(), c.longEast, 1e-6) << out;
  }
  // set-time: the computer's UT and its own offset.
  ASSERT_EQ(Scope({"--indi", device, "set-time"}, out, err), 0) << err;
  EXPECT_EQ(out.rfind("telescope clock set to ", 0), 0u) << out;
  EXPECT_LT(SecondsFromNow(server.GetProp(prop + "TIME_UTC.UTC")), 5.0);
  EXPECT_DOUBLE_EQ(std::stod(server.GetProp(prop + "TIME_UTC.OFFSET")), SystemUtcOffsetHours());
  // Still refused without a place, and encoder-read stays a serial command.
  EXPECT_EQ(Scope({"--indi", device, "set-site", "95", "0", "0"}, out, err), 2);
  EXPECT_EQ(Scope({"--indi", device, "encoder-read"}, out, err), 2);
}

}  // namespace
}  // namespace cv
