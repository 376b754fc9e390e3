// Identify Object and the database search on the real catalogues in
// $CAELVISTA_DATA (default ./data): the texts of one candidate including its
// rise and set lines, per kind, and a search that misses, reading both
// detail files to their end.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "astro/time_scales.h"
#include "catalog/catalog_load.h"
#include "catalog/detail_catalogs.h"
#include "chart/body_positions.h"
#include "objinfo/database_search.h"
#include "objinfo/identify.h"
#include "settings/settings_file.h"

namespace {

// Built once through Shared(). ok is true only when LoadDrawingCatalogues returns null. The detail
// files and the planetary terms are loaded without checking the result, so only the database
// search benchmark tests whether the detail files opened.
struct Data {
  bool ok = false;
  cv::DrawingCatalogues catalogues;
  cv::DetailCatalogues details;
  // Sources() and the BodyEngine take the objects these point to by pointer or reference. Those
  // objects live as long as the static Data.
  std::unique_ptr<cv::PlanetaryTerms> terms = cv::MakePlanetaryTerms();
  std::unique_ptr<cv::EpochCaches> caches = std::make_unique<cv::EpochCaches>();
  cv::Settings settings = cv::DefaultSettings();
  cv::BodyPositionCache bodies;
  // The single instant for the whole file. Body positions are refreshed at it, and every
  // IdentifySources built by Sources() carries it, so the positions and the times stay in step.
  cv::DateTime ut{2024, 1, 15, 21, 0};
  Data() {
    const char* env = std::getenv("CAELVISTA_DATA");
    const std::string dir = env != nullptr ? env : "data";
    ok = cv::LoadDrawingCatalogues(dir, catalogues) == nullptr;
    cv::OpenDetailCatalogues(dir, details);
    cv::LoadPlanetaryTerms(*terms, dir);
    settings.manualTime = 1;
    const cv::BodyEngine engine{*terms, *caches};
    // All eight planetShown slots are set before RefreshBodyPositions fills bodies from these
    // settings. The terms were loaded above, before the engine that reads them is built.
    for (int k = 0; k < 8; ++k) settings.planetShown[k] = 1;
    cv::RefreshBodyPositions(bodies, settings, engine, ut);
  }
  // Builds a new source set that points into this Data. localTime is derived from ut with the
  // settings' time zone and daylight flag.
  cv::IdentifySources Sources() {
    cv::IdentifySources s;
    s.settings = &settings;
    s.brightStars = catalogues.brightStars;
    s.deepSky = catalogues.deepSkyObjects;
    s.details = &details;
    s.bodies = &bodies;
    s.terms = terms.get();
    s.caches = caches.get();
    s.universalTime = ut;
    s.localTime = cv::UniversalToLocal(ut, settings.timeZone, settings.daylightSaving != 0);
    return s;
  }
};

// The first benchmark to call this pays for loading the catalogues. Each caller reaches it before
// its timing loop, so the loading is never timed.
Data& Shared() {
  static Data d;
  return d;
}

// The drawn entry is built once, and only IdentifyCandidate is timed. index is narrowed to 16
// bits, which the values used here (at most 2060) fit.
void Identify(benchmark::State& state, std::uint16_t kind, int index) {
  Data& d = Shared();
  if (!d.ok) {
    state.SkipWithError("no catalogues in $CAELVISTA_DATA");
    return;
  }
  const cv::IdentifySources src = d.Sources();
  cv::DrawnObject e;
  e.kind = kind;
  e.index = static_cast<std::uint16_t>(index);
  for (auto _ : state) benchmark::DoNotOptimize(cv::IdentifyCandidate(src, e, 0));
}

void BM_IdentifyBrightStar(benchmark::State& s) { Identify(s, cv::kDrawnBrightStar, 2060); }  // Betelgeuse
void BM_IdentifyGalaxy(benchmark::State& s) { Identify(s, cv::kDrawnDeepSky | 1, 30); }        // M 31
void BM_IdentifyPlanet(benchmark::State& s) { Identify(s, cv::kDrawnBody, 4); }                // Saturn
void BM_IdentifySun(benchmark::State& s) { Identify(s, cv::kDrawnSunMoon, 0); }
void BM_IdentifyMoon(benchmark::State& s) { Identify(s, cv::kDrawnSunMoon, 1); }
BENCHMARK(BM_IdentifyBrightStar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdentifyGalaxy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdentifyPlanet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdentifySun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdentifyMoon)->Unit(benchmark::kMicrosecond);

// "HD" and a number no star has: every YBSC2.CVA record, then every SAC2.CVA
// record, is read.
void BM_DatabaseSearchMiss(benchmark::State& state) {
  Data& d = Shared();
  // A miss reads both detail files to their end, so this also skips when either file failed to
  // open.
  if (!d.ok || !d.details.brightStarDetailOpen || !d.details.deepSkyDetailOpen) {
    state.SkipWithError("no detail catalogues in $CAELVISTA_DATA");
    return;
  }
  // Built once outside the loop, so each iteration times only DatabaseSearch.
  const cv::SearchCatalogues c{d.catalogues.labels, d.catalogues.brightStars, d.catalogues.deepSkyObjects,
                               &d.details};
  for (auto _ : state) benchmark::DoNotOptimize(cv::DatabaseSearch("HD 999999999", c));
}
BENCHMARK(BM_DatabaseSearchMiss)->Unit(benchmark::kMillisecond);

// Checks only ok. It still runs when the detail files did not open.
void BM_DatabaseSearchDeepSkyName(benchmark::State& state) {
  Data& d = Shared();
  if (!d.ok) {
    state.SkipWithError("no catalogues in $CAELVISTA_DATA");
    return;
  }
  const cv::SearchCatalogues c{d.catalogues.labels, d.catalogues.brightStars, d.catalogues.deepSkyObjects,
                               &d.details};
  for (auto _ : state) benchmark::DoNotOptimize(cv::DatabaseSearch("NGC 7000", c));
}
BENCHMARK(BM_DatabaseSearchDeepSkyName)->Unit(benchmark::kMillisecond);

}  // namespace
