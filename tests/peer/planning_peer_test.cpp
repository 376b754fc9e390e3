// The observing night against the Swiss Ephemeris' swetest run as a peer:
// rise, transit and set of list objects, sunset and sunrise, the end and
// start of astronomical twilight and the Moon's rise and set, each within a
// minute. Skipped when swetest is not installed; the planets need the
// planetary series of a data folder (CAELVISTA_DATA, or data/ in the source
// tree) and are skipped without it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "astro/time_scales.h"
#include "astro_orbits/earth_series_fixture.h"
#include "peer_process.h"
#include "planning/night_plan.h"
#include "swetest_peer.h"

namespace cv {
namespace {

constexpr double kMinute = 1.0 / 1440.0;

struct Site {
  const char* name;
  DateTime date;
  Observer observer;
};
const Site kSites[] = {
    {"Greenwich, December", {2026, 12, 16, 0, 0}, {51.4779, 0.0015, 0.0, false}},
    {"Sydney, June", {2025, 6, 20, 0, 0}, {-33.8688, -151.2093, -10.0, false}},
    {"Denver, August, daylight time", {2024, 8, 10, 0, 0}, {39.7392, 104.9903, 7.0, true}},
};

std::string Fixed(double v, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

std::vector<std::string> Base(const SwetestPeer& peer) {
  std::vector<std::string> a;
  if (!peer.ephemerisDir.empty()) a.push_back("-edir" + peer.ephemerisDir);
  return a;
}

std::string GeoPos(const Observer& o) { return Fixed(-o.longitudeWest, 6) + "," + Fixed(o.latitude, 6) + ",0"; }

// "D.M.YYYY HH:MM:SS.S" (UT) as a Julian Day.
double ParseDayTime(const std::string& date, const std::string& time) {
  int d = 0, m = 0, y = 0, hh = 0, mm = 0;
  double ss = 0;
  if (std::sscanf(date.c_str(), "%d.%d.%d", &d, &m, &y) != 3) return std::nan("");
  if (std::sscanf(time.c_str(), "%d:%d:%lf", &hh, &mm, &ss) != 3) return std::nan("");
  return JulianDay(y, m, d + (hh + mm / 60.0 + ss / 3600.0) / 24.0);
}

class NightAgainstPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto found = FindSwetest();
    if (!found) GTEST_SKIP() << "swetest is not installed (Debian packages swetest, swe-basic-data)";
    peer_ = *found;
  }

  // The peer's event of the kind nearest `jd`, searched from a day before.
  double PeerTime(const std::vector<std::string>& body, const Observer& o, double jd, bool rise) {
    std::vector<std::string> a = Base(peer_);
    a.insert(a.end(), {"-rise", "-bj" + Fixed(jd - 1.0, 6), "-ut", "-n3", "-geopos" + GeoPos(o), "-head"});
    a.insert(a.end(), body.begin(), body.end());
    std::string out, error;
    EXPECT_TRUE(RunProgram(peer_.program, a, out, error)) << error;
    double best = std::nan("");
    for (const PeerEvent& e : ParsePeerRiseSet(out))
      if (e.rise == rise && !(std::fabs(e.jdUt - jd) >= std::fabs(best - jd))) best = e.jdUt;
    return best;
  }

  // The peer's upper meridian transit nearest `jd`.
  double PeerTransit(const std::vector<std::string>& body, const Observer& o, double jd) {
    std::vector<std::string> a = Base(peer_);
    a.insert(a.end(), {"-metr", "-bj" + Fixed(jd - 1.0, 6), "-ut", "-n3", "-geopos" + GeoPos(o), "-head"});
    a.insert(a.end(), body.begin(), body.end());
    std::string out, error;
    EXPECT_TRUE(RunProgram(peer_.program, a, out, error)) << error;
    std::istringstream words(out);
    std::string w, date, time;
    double best = std::nan("");
    while (words >> w) {
      if (w != "mtransit" || !(words >> date) || date == "-" || !(words >> time)) continue;
      const double t = ParseDayTime(date, time);
      if (!(std::fabs(t - jd) >= std::fabs(best - jd))) best = t;
    }
    return best;
  }

  // The Sun's true (unrefracted) altitude, degrees, from the peer.
  double PeerSunAltitude(const Observer& o, double jdUt) {
    std::vector<std::string> a = Base(peer_);
    a.insert(a.end(), {"-bj" + Fixed(jdUt, 8), "-ut", "-p0", "-fh", "-geopos" + GeoPos(o), "-head"});
    std::string out, error;
    EXPECT_TRUE(RunProgram(peer_.program, a, out, error)) << error;
    return std::strtod(out.c_str(), nullptr);
  }

  SwetestPeer peer_;
};

std::string DataFolder() {
  if (const char* d = std::getenv("CAELVISTA_DATA")) return d;
  return std::string(CAELVISTA_SOURCE_DIR) + "/data";
}

#define EXPECT_WITHIN_A_MINUTE(ours, theirs, what)                                                    \
  do {                                                                                                \
    ASSERT_TRUE(ours.has_value()) << what << ": no time of ours";                                     \
    EXPECT_NEAR(*ours, theirs, kMinute) << what << ": ours " << IsoOf(*ours) << ", peer " << IsoOf(theirs); \
  } while (0)

std::string IsoOf(double jd) {
  const DateTime t = JulianDayToDateTime(jd);
  char b[400];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d UT (%.5f)", t.year, t.month, t.day, t.hour, t.minute, jd);
  return b;
}

TEST_F(NightAgainstPeer, SunsetTwilightAndMoonWithinAMinute) {
  const auto terms = testing::EarthOnlyTerms();
  for (const Site& site : kSites) {
    PlanningSky sky;
    sky.terms = terms.get();
    sky.options.highAccuracy = sky.options.nutation = sky.options.aberration = true;
    sky.observer = site.observer;
    const NightPlan n = PlanNight(sky, site.date);
    SCOPED_TRACE(site.name);
    ASSERT_TRUE(n.sunset && n.sunrise && n.dusk && n.dawn);
    EXPECT_WITHIN_A_MINUTE(n.sunset, PeerTime({"-p0"}, site.observer, *n.sunset, false), "sunset");
    EXPECT_WITHIN_A_MINUTE(n.sunrise, PeerTime({"-p0"}, site.observer, *n.sunrise, true), "sunrise");
    // Twilight: the peer's Sun is 18 degrees down within a minute of our times.
    EXPECT_GT(PeerSunAltitude(site.observer, *n.dusk - kMinute), -18.0) << "dusk " << IsoOf(*n.dusk);
    EXPECT_LT(PeerSunAltitude(site.observer, *n.dusk + kMinute), -18.0) << "dusk " << IsoOf(*n.dusk);
    EXPECT_LT(PeerSunAltitude(site.observer, *n.dawn - kMinute), -18.0) << "dawn " << IsoOf(*n.dawn);
    EXPECT_GT(PeerSunAltitude(site.observer, *n.dawn + kMinute), -18.0) << "dawn " << IsoOf(*n.dawn);
    ASSERT_TRUE(n.moonrise || n.moonset);
    if (n.moonrise)
      EXPECT_WITHIN_A_MINUTE(n.moonrise, PeerTime({"-p1"}, site.observer, *n.moonrise, true), "moonrise");
    if (n.moonset)
      EXPECT_WITHIN_A_MINUTE(n.moonset, PeerTime({"-p1"}, site.observer, *n.moonset, false), "moonset");
  }
}

// Five objects of a list: three stars at the peer's own catalogue places and
// two planets (with the planetary series), and the Moon as a list object.
TEST_F(NightAgainstPeer, ListObjectsRiseTransitAndSetWithinAMinute) {
  auto full = MakePlanetaryTerms();
  const bool series = LoadPlanetaryTerms(*full, DataFolder());
  for (const Site& site : kSites) {
    PlanningSky sky;
    sky.terms = full.get();
    sky.options.highAccuracy = sky.options.nutation = sky.options.aberration = sky.options.lightTime = true;
    sky.observer = site.observer;
    const NightPlan n = PlanNight(sky, site.date);
    SCOPED_TRACE(site.name);
    struct Item {
      const char* name;
      std::vector<std::string> peerBody;
      SkyTarget target;
    };
    std::vector<Item> items;
    for (const char* star : {"Vega", "Arcturus", "Antares"}) {
      std::string out, error;
      ASSERT_TRUE(RunProgram(peer_.program, PeerStarPlaceArguments(peer_, n.midnightJd, star), out, error)) << error;
      const auto place = ParsePeerStarPlace(out);
      ASSERT_TRUE(place.has_value()) << out;
      SkyTarget t;
      t.name = star;
      t.raHours = place->raHours;
      t.decDeg = place->decDeg;
      items.push_back({star, {"-pf", std::string("-xf") + star}, t});
    }
    if (series) {
      for (const auto& [name, planet, peerBody] :
           {std::tuple{"Jupiter", 3, "-p5"}, std::tuple{"Saturn", 4, "-p6"}}) {
        SkyTarget t;
        t.kind = TargetKind::kPlanet;
        t.planet = planet;
        t.name = name;
        items.push_back({name, {peerBody}, t});
      }
    }
    {
      SkyTarget moon;
      moon.kind = TargetKind::kMoon;
      items.push_back({"Moon", {"-p1"}, moon});
    }
    for (const Item& item : items) {
      const ObjectPlan p = PlanObject(sky, n, item.target, 0.0, n.midnightJd);
      SCOPED_TRACE(item.name);
      ASSERT_TRUE(p.computed);
      EXPECT_WITHIN_A_MINUTE(p.transit, PeerTransit(item.peerBody, site.observer, *p.transit), "transit");
      if (p.alwaysUp || p.neverUp) continue;  // Antares from nowhere here, but kept general
      EXPECT_WITHIN_A_MINUTE(p.rise, PeerTime(item.peerBody, site.observer, *p.rise, true), "rise");
      EXPECT_WITHIN_A_MINUTE(p.set, PeerTime(item.peerBody, site.observer, *p.set, false), "set");
    }
    if (!series) GTEST_SKIP() << "the planets need PINDEX.CVA and PTERMS.CVA in " << DataFolder();
  }
}

}  // namespace
}  // namespace cv
