// The engine's options, place, time and orbit elements come from the settings
// record (resolved once by the caller), which may hold anything a damaged
// file holds. Every
// entry point must come back (no hang, no crash, no undefined behaviour under
// the sanitizers) with a status the caller can show.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "astro/apparent_place.h"
#include "astro/epoch_cache.h"
#include "astro/orbits.h"
#include "astro/riseset.h"
#include "astro/time_scales.h"
#include "astro_orbits/earth_series_fixture.h"
#include "settings/engine_options.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

TEST(EngineOnDamagedSettings, EveryEntryPointReturns) {
  const std::unique_ptr<PlanetaryTerms> terms = testing::EarthOnlyTerms();
  auto caches = std::make_unique<EpochCaches>();
  std::mt19937 rng(1994);
  for (int round = 0; round < 400; ++round) {
    SettingsImage image{};
    for (auto& b : image) b = static_cast<std::uint8_t>(rng());
    Settings s = DecodeSettings(image);
    if (round % 2 == 0) {  // half the rounds at a sane place and time, so the searches run fully
      s.latitude = 45;
      s.longitude = 63.6;
      s.timeZone = 4;
      s.timeYear = static_cast<std::int16_t>(1800 + round);
      s.timeMonth = 6;
      s.timeDay = 15;
      s.timeHour = 22;
      s.timeMinute = 0;
    }
    const DateTime local{s.timeYear, s.timeMonth, s.timeDay, s.timeHour, s.timeMinute};
    const DateTime ut = LocalToUniversal(local, s.timeZone, s.daylightSaving != 0);
    const SolarSystemOptions options = SolarSystemOptionsFrom(s);
    const RiseSetOptions riseSet = RiseSetOptionsFrom(s);
    const Observer observer = ObserverFrom(s);
    const Instant instant = InstantFromUt(ut);
    InvalidateEpochCaches(*caches);
    SunPosition(options, *terms, *caches, instant, observer);
    MoonPosition(options, *terms, *caches, instant, observer);
    for (int p = -1; p <= 8; ++p) PlanetPosition(options, *terms, *caches, instant, p, observer);
    for (int k = 0; k <= 51; ++k) OrbitPosition(options, *terms, instant, s.orbits, k);

    const int code = static_cast<int>(rng() % 62);
    const RiseSetResult results[] = {
        BodyRiseSet(riseSet, *terms, *caches, s.orbits, local, observer, code, 0.5),
        TwilightRiseSet(riseSet, *terms, *caches, local, observer,
                        static_cast<Twilight>(round % 3)),
        MoonRiseSet(local, observer),
        FixedObjectRiseSet(riseSet, s.alignStar1Ra, s.alignStar1Dec, local, observer, 0.0),
    };
    for (const RiseSetResult& r : results) {
      EXPECT_GE(r.status, 0) << "round " << round;
      EXPECT_LE(r.status, 4) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace cv
