// The engine reads its options, place, time and orbit elements straight from
// the settings record, which may hold anything a damaged file holds. Every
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
    InvalidateEpochCaches(*caches);
    SunPosition(s, *terms, *caches, ut, s.latitude, s.longitude);
    MoonPosition(s, *terms, *caches, ut, s.latitude, s.longitude);
    for (int p = -1; p <= 8; ++p) PlanetPosition(s, *terms, *caches, ut, p, s.latitude, s.longitude);
    for (int k = 0; k <= 51; ++k) OrbitPosition(s, *terms, ut, k);

    const int code = static_cast<int>(rng() % 62);
    const RiseSetResult results[] = {
        BodyRiseSet(s, *terms, *caches, local, s.latitude, s.longitude, s.timeZone, code, 0.5),
        TwilightRiseSet(s, *terms, *caches, local, s.latitude, s.longitude, s.timeZone,
                        static_cast<Twilight>(round % 3)),
        MoonRiseSet(s, local, s.latitude, s.longitude, s.timeZone),
        FixedObjectRiseSet(s, s.alignStar1Ra, s.alignStar1Dec, local, s.longitude, s.latitude,
                           s.timeZone, 0.0),
    };
    for (const RiseSetResult& r : results) {
      EXPECT_GE(r.status, 0) << "round " << round;
      EXPECT_LE(r.status, 4) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace cv
