// One comet place and one day's rise/set searches. The Earth's series comes
// from PINDEX.CVA/PTERMS.CVA in $CAELVISTA_DATA when set (the real data),
// else from the small test fixture (fewer terms, so faster).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "../tests/astro_orbits/earth_series_fixture.h"
#include "astro/orbits.h"
#include "astro/riseset.h"
#include "settings/engine_options.h"
#include "settings/settings_file.h"

namespace {

// Built once through Shared(). source names the series in use and becomes the label of the
// benchmarks that take terms.
struct Fixture {
  std::unique_ptr<cv::PlanetaryTerms> terms;
  cv::Settings settings = cv::DefaultSettings();
  const char* source = "fixture";
  Fixture() {
    const char* dir = std::getenv("CAELVISTA_DATA");
    terms = cv::MakePlanetaryTerms();
    // With no CAELVISTA_DATA, LoadPlanetaryTerms is never called. If the load fails, the partly
    // filled terms are replaced by the Earth-only fixture.
    if (dir != nullptr && cv::LoadPlanetaryTerms(*terms, dir)) {
      source = "data";
    } else {
      terms = cv::testing::EarthOnlyTerms();
    }
    // Only orbit slot 0 is filled. OrbitPosition below receives the whole orbit list.
    cv::OrbitEntry& e = settings.orbits[0];
    e.enabled = 1;
    e.year = 1990; e.month = 10; e.day = 28.54502;
    e.distance = 0.3308859; e.eccentricity = 0.8502196;
    e.argPerihelion = 186.23352; e.ascendingNode = 334.75006; e.inclination = 11.94524;
    // SolarSystemOptionsFrom and RiseSetOptionsFrom read these flags from the settings.
    settings.lightTime = 1;
    settings.highAccuracy = 1;
  }
};

const Fixture& Shared() {
  static const Fixture f;
  return f;
}

void BM_OrbitPosition(benchmark::State& state) {
  const Fixture& f = Shared();
  const cv::DateTime when{1990, 10, 6, 0, 0};
  // The options are derived once; the conversion from UT to an instant stays inside the timed
  // call.
  const cv::SolarSystemOptions options = cv::SolarSystemOptionsFrom(f.settings);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        cv::OrbitPosition(options, *f.terms, cv::InstantFromUt(when), f.settings.orbits, 1));
  state.SetLabel(f.source);
}
BENCHMARK(BM_OrbitPosition);

void BM_MoonRiseSet(benchmark::State& state) {
  const Fixture& f = Shared();
  const cv::DateTime day{2024, 3, 1, 0, 0};
  const cv::Observer observer{45.0, -7.0, -1.0, false};
  // Only the day and the observer reach MoonRiseSet, so its time does not depend on which series
  // loaded. No label is set.
  for (auto _ : state) benchmark::DoNotOptimize(cv::MoonRiseSet(day, observer));
}
BENCHMARK(BM_MoonRiseSet);

void BM_SunRiseSetHighAccuracy(benchmark::State& state) {
  const Fixture& f = Shared();
  // One cache is kept for all iterations, so every timed call after the first shares whatever the
  // earlier calls stored.
  cv::EpochCaches caches;
  const cv::DateTime day{2024, 3, 1, 0, 0};
  const cv::RiseSetOptions options = cv::RiseSetOptionsFrom(f.settings);
  const cv::Observer observer{45.0, -7.0, -1.0, false};
  for (auto _ : state)
    benchmark::DoNotOptimize(cv::BodyRiseSet(options, *f.terms, caches, f.settings.orbits, day,
                                             observer, cv::kRiseSetSun, 0.5));
  state.SetLabel(f.source);
}
BENCHMARK(BM_SunRiseSetHighAccuracy);

}  // namespace
