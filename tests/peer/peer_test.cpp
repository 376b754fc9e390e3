// Rise and set against an independent ephemeris program (the Swiss
// Ephemeris' swetest, Debian package swetest), run as a peer; skipped when it
// is not installed. Only what needs no series files is compared here: the
// Moon (its theory is built in), the Sun with the small Earth-series fixture,
// and a star. The full comparison of places and rise/set times on the real
// data is the caelvista-compare tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "astro/apparent_place.h"
#include "astro/astro_math.h"
#include "astro/moon.h"
#include "astro/nutation.h"
#include "astro/planet_terms.h"
#include "astro/precise_series.h"
#include "astro/riseset.h"
#include "astro/time_scales.h"
#include "astro_orbits/earth_series_fixture.h"
#include "peer_compare.h"
#include "peer_process.h"
#include "swetest_peer.h"

namespace cv {
namespace {

// Dates 1900-2050 and places at latitudes up to 60 degrees, both hemispheres,
// zones east and west.
struct Case {
  DateTime firstDay;
  Observer observer;  // latitude, longitude west, zone, daylight saving
};
const Case kCases[] = {
    {{1900, 1, 1, 0, 0}, {60.0, -24.9, -2.0, false}},      // Helsinki, winter
    {{1925, 4, 10, 0, 0}, {-45.0, -170.5, -11.0, false}},  // Dunedin
    {{1950, 7, 1, 0, 0}, {51.5, 0.1, 0.0, false}},         // London, summer
    {{1975, 10, 15, 0, 0}, {30.0, 97.7, 6.0, false}},      // Austin
    {{2000, 1, 1, 0, 0}, {0.0, -30.0, -2.0, false}},       // the equator
    // Moonrises at London 2000-07-25 23:59:27 and 2002-01-05 23:59:52 UT
    // (the peer's times): each belongs to its own day, not the next.
    {{2000, 7, 22, 0, 0}, {51.5, 0.1, 0.0, false}},
    {{2002, 1, 1, 0, 0}, {51.5, 0.1, 0.0, false}},
    {{2024, 4, 8, 0, 0}, {32.78, 96.8, 5.0, true}},      // Dallas, eclipse week, daylight time
    {{2037, 6, 15, 0, 0}, {-33.9, -18.4, -1.0, false}},  // Cape Town
    {{2050, 12, 20, 0, 0}, {60.0, 150.0, 10.0, false}},  // Alaska, midwinter
};
constexpr int kDays = 10;
constexpr double kToleranceMinutes = 1.0;

std::string Describe(const Case& c) {
  char text[128];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d lat %.2f lon west %.2f", c.firstDay.year,
                c.firstDay.month, c.firstDay.day, c.observer.latitude, c.observer.longitudeWest);
  return text;
}

// Compares `ours` with the peer's `body` over every case, within a minute,
// no event given by one side only.
void ExpectAgreement(const SwetestPeer& peer, const std::string& body,
                     const std::function<RiseSetResult(const DateTime&, const Observer&)>& ours) {
  for (const Case& c : kCases) {
    RiseSetMatch match;
    std::string error;
    ASSERT_TRUE(CompareRiseSet(
        peer, body, c.observer, c.firstDay, kDays,
        [&](const DateTime& d) { return ours(d, c.observer); }, match, error))
        << error;
    EXPECT_GE(match.minutes.size(), static_cast<std::size_t>(kDays)) << Describe(c);
    const Figures f = FiguresOf(match.minutes);
    EXPECT_LE(f.max, kToleranceMinutes) << body << " " << Describe(c);
    EXPECT_EQ(match.unmatched, 0) << body << " " << Describe(c);
    EXPECT_EQ(match.missed, 0) << body << " " << Describe(c);
  }
}

class AgainstPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto found = FindSwetest();
    if (!found)
      GTEST_SKIP() << "swetest is not installed (Debian packages swetest, swe-basic-data)";
    peer_ = *found;
  }
  SwetestPeer peer_;
};

TEST_F(AgainstPeer, MoonRiseAndSetWithinAMinute) {
  ExpectAgreement(peer_, "1",
                  [](const DateTime& d, const Observer& o) { return MoonRiseSet(d, o); });
  // The Moon through the bodies' entry point takes the same search on the
  // engine's place (here the built-in lunar theory, as the Earth's series is loaded).
  const auto terms = testing::EarthOnlyTerms();
  RiseSetOptions options;
  options.bodies.highAccuracy = options.bodies.nutation = options.bodies.parallax = true;
  options.refraction = true;
  EpochCaches caches;
  const OrbitTable noOrbits{};
  ExpectAgreement(peer_, "1", [&](const DateTime& d, const Observer& o) {
    return BodyRiseSet(options, *terms, caches, noOrbits, d, o, kRiseSetMoon, 0.0);
  });
}

TEST_F(AgainstPeer, SunAndStarRiseAndSetWithinAMinute) {
  const auto terms = testing::EarthOnlyTerms();
  RiseSetOptions options;
  options.bodies.highAccuracy = options.bodies.nutation = options.bodies.aberration =
      options.bodies.parallax = true;
  options.refraction = true;
  EpochCaches caches;
  const OrbitTable noOrbits{};
  ExpectAgreement(peer_, "0", [&](const DateTime& d, const Observer& o) {
    return BodyRiseSet(options, *terms, caches, noOrbits, d, o, kRiseSetSun, 0.5);
  });
  // Spica's catalogue place (J2000.0, its proper motion carried to 1975) as
  // the peer gives it; the search precesses it to each date.
  std::string out, error;
  ASSERT_TRUE(RunProgram(
      peer_.program, PeerStarPlaceArguments(peer_, JulianDay(1975, 1, 1.0), "Spica"), out, error))
      << error;
  const auto spica = ParsePeerStarPlace(out);
  ASSERT_TRUE(spica.has_value()) << out;
  EXPECT_NEAR(spica->raHours, 13.4199, 0.001);  // 13h 25m 11.6s
  EXPECT_NEAR(spica->decDeg, -11.161, 0.002);   // -11 deg 09' 41"
  ExpectAgreement(peer_, "Spica", [&](const DateTime& d, const Observer& o) {
    return FixedObjectRiseSet(options, spica->raHours, spica->decDeg, d, o, 0.0);
  });
}

// Far from 2000 the lunar theory drifts from a modern one by its secular
// terms (minutes of arc at 1000 BC), but its periodic terms keep their
// shape: over a month the difference from the peer's analytical Moon
// (-emos, valid 3000 BC..AD 3000; geocentric apparent longitude of date, TT
// given) varies by a few tens of arcseconds. A fundamental argument with a
// wrong T^4 term distorts them by a degree at 1000 BC.
TEST_F(AgainstPeer, LunarTheoryKeepsItsShapeFarFromJ2000) {
  for (const double t : {-30.0, -20.0, 10.0}) {
    const double firstJd = kJulianDayJ2000 + t * kDaysPerJulianCentury;
    std::string out, error;
    ASSERT_TRUE(RunProgram(peer_.program,
                           {"-emos", "-bj" + std::to_string(firstJd), "-n40", "-s0.77", "-p1",
                            "-fJplb", "-ep", "-head"},
                           out, error))
        << error;
    // Read as "JD body longitude latitude": the longitude lands in raHours / 15.
    const std::vector<PeerPlace> moon = ParsePeerPlaces(out);
    ASSERT_EQ(moon.size(), 40u) << out;
    double lowest = 1e9, highest = -1e9;
    for (const PeerPlace& p : moon) {
      const double tt = CenturiesSinceJ2000(p.jdTt);
      const double ours = RadToDeg(LunarSeries(tt).longitude + Nutation(tt).deltaPsi);
      const double d = RadToDeg(NormalizeSignedRadians(DegToRad(ours - p.raHours * 15.0))) * 3600.0;
      lowest = std::min(lowest, d);
      highest = std::max(highest, d);
    }
    EXPECT_LT(highest - lowest, 300.0) << "T = " << t;
  }
}

// Delta T 1900-2025 against the peer's (its own smoothing of the observed
// values): the two follow the same observations, within 0.9 s around 1905
// and 0.02 s after 1990; a table shifted by two years shows as 2-3 s.
TEST_F(AgainstPeer, DeltaTFollowsThePeer) {
  for (int year = 1900; year <= 2025; year += 5) {
    const double jd = JulianDay(year, 1, 1.0);
    std::string out, error;
    ASSERT_TRUE(RunProgram(peer_.program,
                           {"-bj" + std::to_string(jd), "-ut", "-pq", "-fJl", "-head"}, out, error))
        << error;
    double peerJd = 0, peerDeltaT = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf", &peerJd, &peerDeltaT), 2) << out;
    EXPECT_NEAR(DeltaT(CenturiesSinceJ2000(jd)), peerDeltaT, 1.5) << year;
  }
}

// The readers of the peer's output, on lines it printed.
TEST(PeerOutput, RiseSetLinesBecomeEventsInTimeOrderOnce) {
  const std::string text =
      "\n"
      "rise              -\t           -    set               -\t           -    \n"
      "rise      2.01.1900\t  10:21:48.5    set       2.01.1900\t  14:25:50.4    dt =  04:04:01.9\n"
      "rise     10.01.1900\t  08:28:52.9    set               -\t           -    \n"
      "rise     10.01.1900\t  08:28:52.9    set      11.01.1900\t  00:47:53.3    dt = 16:19:00.4\n"
      "error: something the reader skips\n";
  const std::vector<PeerEvent> events = ParsePeerRiseSet(text);
  ASSERT_EQ(events.size(), 4u);
  // 1900 January 2.0 UT is JD 2415021.5.
  const double expected[] = {2415021.5 + (10 + 21 / 60.0 + 48.5 / 3600.0) / 24.0,
                             2415021.5 + (14 + 25 / 60.0 + 50.4 / 3600.0) / 24.0,
                             2415029.5 + (8 + 28 / 60.0 + 52.9 / 3600.0) / 24.0,
                             2415030.5 + (0 + 47 / 60.0 + 53.3 / 3600.0) / 24.0};
  const bool rises[] = {true, false, true, false};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(events[i].jdUt, expected[i], 0.05 / 86400.0) << i;
    EXPECT_EQ(events[i].rise, rises[i]) << i;
  }
}

TEST(PeerOutput, PlaceLinesGiveHoursOfRightAscension) {
  const std::string text =
      "2451545.00 0  281.27766486601 -23.03487557000\n"
      "2451545.00 1  221.95371508494 -11.65150916230\n"
      "2451545.00 12  1.0 2.0\n"  // not a body of the list
      "garbage line\n";
  const std::vector<PeerPlace> places = ParsePeerPlaces(text);
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[1].body, 1);
  EXPECT_NEAR(places[0].raHours, 18.751844, 1e-6);  // 281.2777 deg / 15
  EXPECT_NEAR(places[1].decDeg, -11.651509, 1e-6);
  EXPECT_FALSE(ParsePeerStarPlace("error: star NoSuchStar not found\n2415020.50 0.0 0.0\n"));
}

TEST(PeerProcess, ArgumentsReachTheProgramUntouchedAndFailuresAreReported) {
  std::string out, error;
  // No shell: metacharacters arrive as written.
  ASSERT_TRUE(RunProgram("/bin/echo", {"a;b", "$(id)", "c d"}, out, error)) << error;
  EXPECT_EQ(out, "a;b $(id) c d\n");
  EXPECT_FALSE(RunProgram("/bin/false", {}, out, error));
  EXPECT_FALSE(RunProgram("/nonexistent/program", {}, out, error));
  EXPECT_FALSE(RunProgram("/bin/sleep", {"30"}, out, error, 0.3));
  EXPECT_NE(error.find("did not finish"), std::string::npos) << error;
  // A limit that is not a number falls back to the default.
  EXPECT_TRUE(RunProgram("/bin/echo", {"x"}, out, error, std::nan("")));
  EXPECT_TRUE(FindProgram("no-such-program-here").empty());
  EXPECT_EQ(FindProgram("sh").empty(), false);
}

// The precise series (PRECISE.CVA of the data folder in $CAELVISTA_DATA,
// which caelvista-catalogs builds): topocentric apparent places of date at two
// places, one instant every 97.3 days 1900-2050, on the peer's Delta T. The
// Sun, the Moon and Mercury..Saturn within 1"; Uranus and Neptune within 2.5"
// (the series themselves, fitted to an older ephemeris, are that far off).
// A planet behind the Sun's disc is not counted.
TEST_F(AgainstPeer, PreciseSeriesPlacesWithinAnArcsecond) {
  const char* data = std::getenv("CAELVISTA_DATA");
  auto terms = MakePlanetaryTerms();
  std::string message;
  if (data == nullptr || !LoadPlanetaryTerms(*terms, data) || !LoadPreciseSeries(*terms, data, message))
    GTEST_SKIP() << "no PRECISE.CVA in $CAELVISTA_DATA " << message;
  std::array<std::vector<double>, 11> arcsec;
  const double first = JulianDay(1900, 1, 1.0), step = 97.3;
  const int count = static_cast<int>((JulianDay(2051, 1, 1.0) - first) / step);
  std::string error, details;
  ASSERT_TRUE(ComparePlaces(peer_, *terms, 51.5, 0.1, first, count, step, arcsec, error, &details)) << error;
  ASSERT_TRUE(ComparePlaces(peer_, *terms, -33.9, -18.4, first + 40.0, count, step, arcsec, error, &details))
      << error;
  // Each body's separations, leaving out the instants when a planet stands
  // behind the Sun's disc: it cannot be seen there, and the peer bends its
  // light by the part of the Sun's mass inside the ray's path, we by the whole.
  SolarSystemOptions geometric;
  geometric.highAccuracy = true;
  std::array<std::vector<double>, 9> seen;
  std::array<std::string, 9> worst;
  std::istringstream lines(details);
  std::string line;
  int hidden = 0;
  while (std::getline(lines, line)) {
    double jd = 0, sep = 0;
    int b = -1;
    if (std::sscanf(line.c_str(), "%lf %d %*f %*f %lf", &jd, &b, &sep) != 3 || b < 0 || b > 8) continue;
    if (b >= 2) {
      EpochCaches caches;
      const Instant at = InstantFromJulianDayTt(jd);
      const SunPlace sun = SunPosition(geometric, *terms, caches, at, Observer{});
      const PlanetPlace planet = PlanetPosition(geometric, *terms, caches, at, b - 2, Observer{});
      if (planet.distance > sun.distance &&
          SeparationArcsec(sun.ra, sun.dec, planet.ra, planet.dec) < 3600.0 * sun.diameter / 2.0) {
        ++hidden;
        continue;
      }
    }
    auto& list = seen[static_cast<std::size_t>(b)];
    if (list.empty() || sep > *std::max_element(list.begin(), list.end())) worst[static_cast<std::size_t>(b)] = line;
    list.push_back(sep);
  }
  EXPECT_LE(hidden, 4);  // a few conjunctions of Mercury and Venus in 2 x 568 instants
  const double limits[] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 2.5, 2.5};
  static const char* const kNames[] = {"Sun",     "Moon",   "Mercury", "Venus",  "Mars",
                                       "Jupiter", "Saturn", "Uranus",  "Neptune"};
  for (std::size_t b = 0; b < std::size(limits); ++b) {
    const Figures f = FiguresOf(seen[b]);
    EXPECT_GE(f.count, 2 * count - 4) << kNames[b];
    EXPECT_LE(f.max, limits[b]) << kNames[b] << ": " << worst[b];
  }
}

}  // namespace
}  // namespace cv
