// Asteroids imported from the small-body database file of kstars-data
// (epoch 2022 August 9.0 TT, MJD 59800), placed by the orbit engine, against
// the Swiss Ephemeris' numerically integrated asteroid ephemeris (seas_18.se1,
// run through swetest): the astrometric J2000.0 places of Ceres, Pallas and
// Vesta at the epoch and 30 days either side agree within 5 arcseconds (measured: under 1")
// (two-body motion from osculating elements drifts by arcseconds a month).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "astro/coordinates.h"
#include "astro/orbits.h"
#include "astro_orbits/earth_series_fixture.h"
#include "places/element_import.h"
#include "peer_process.h"
#include "planning/list_resolve.h"
#include "settings/engine_options.h"
#include "swetest_peer.h"
#include "text/latin1.h"

namespace cv {
namespace {

constexpr const char* kAsteroidFile = "/usr/share/kstars/asteroids.dat";

TEST(ImportedElementsAgainstPeer, CeresPallasAndVestaWithinFiveArcseconds) {
  const auto peer = FindSwetest();
  if (!peer) GTEST_SKIP() << "swetest is not installed";
  std::ifstream in(kAsteroidFile, std::ios::binary);
  if (!in) GTEST_SKIP() << kAsteroidFile << " is not installed (Debian package kstars-data)";
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const ElementImport imported = ImportElements(text);
  ASSERT_EQ(imported.format, ElementFormat::kSmallBodyJson);
  ASSERT_GT(imported.entries.size(), 300u);

  const auto terms = testing::EarthOnlyTerms();
  SolarSystemOptions options;
  options.lightTime = true;  // astrometric: light time, no aberration
  for (const auto& [name, body] : {std::pair{"Ceres", "F"}, std::pair{"Pallas", "G"}, std::pair{"Vesta", "I"}}) {
    const OrbitEntry* entry = nullptr;
    for (const OrbitEntry& e : imported.entries)
      if (OrbitNameMatches(Latin1ToUtf8(e.name.Text()), name)) entry = &e;
    ASSERT_NE(entry, nullptr) << name;
    for (const double jdTt : {2459770.5, 2459800.5, 2459830.5}) {
      std::string out, error;
      std::vector<std::string> args;
      if (!peer->ephemerisDir.empty()) args.push_back("-edir" + peer->ephemerisDir);
      char jd[32];
      std::snprintf(jd, sizeof jd, "-bj%.6f", jdTt);
      args.insert(args.end(), {jd, std::string("-p") + body, "-j2000", "-noaberr", "-nodefl", "-fad", "-head"});
      ASSERT_TRUE(RunProgram(peer->program, args, out, error)) << error;
      double raDeg = 0, decDeg = 0;
      ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf", &raDeg, &decDeg), 2) << out;
      const OrbitPlace p = OrbitPosition(options, *terms, InstantFromJulianDayTt(jdTt), *entry);
      ASSERT_EQ(p.status, OrbitStatus::kOk);
      const double arcsec = AngularSeparation(p.ra, p.dec, raDeg / 15.0, decDeg) * 3600.0;
      EXPECT_LT(arcsec, 5.0) << name << " at JD " << jdTt << ": " << arcsec << "\" from the peer";
    }
  }
}

}  // namespace
}  // namespace cv
