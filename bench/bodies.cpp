// One chart drawing's set of solar-system places: the Sun, the Moon and the
// eight planets Mercury..Pluto, in high and in low accuracy, with every
// option of the apparent-place chain on. The planetary series come from
// PINDEX.CVA/PTERMS.CVA in $CAELVISTA_DATA when set (the real data), else from
// a synthetic table of the same 2637 terms spread over the bodies as the real
// files spread them (the cost is the number of cosines, not their values).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "astro/apparent_place.h"
#include "astro/epoch_cache.h"
#include "astro/heliocentric.h"
#include "astro/moon.h"
#include "astro/planet_terms.h"
#include "settings/engine_options.h"
#include "settings/settings_file.h"

namespace {

// Terms per body in the real files (Mercury..Neptune): 2637 in all.
constexpr int kTermsPerBody[9] = {0, 169, 155, 251, 657, 342, 524, 411, 128};

std::unique_ptr<cv::PlanetaryTerms> SyntheticTerms() {
  const double sizes[9] = {0, 0.387, 0.723, 1.0, 1.524, 5.203, 9.537, 19.19, 30.07};
  std::array<cv::PlanetIndexRecord, cv::kPlanetIndexRecordCount> index{};
  std::string table;
  int next = 0;
  for (int b = 1; b <= 8; ++b) {
    // L0: mean longitude and periodic terms; L1: mean motion; B0, R0: one
    // constant and periodic terms; the rest spread over the higher powers.
    const int n = kTermsPerBody[b];
    const int perSeries[3][6] = {{n / 3, 4, 3, 2, 1, 1}, {n / 6, 3, 2, 1, 1, 0}, {0, 4, 3, 2, 1, 1}};
    int used = 0;
    for (const auto& row : perSeries)
      for (int c : row) used += c;
    for (int j = 0; j < 3; ++j)
      for (int p = 0; p < 6; ++p) {
        int count = perSeries[j][p] + (j == 2 && p == 0 ? n - used : 0);
        cv::SeriesSpan& span = index[b].series[j][p];
        span.first = static_cast<std::int16_t>(next);
        span.count = static_cast<std::int16_t>(count);
        for (int i = 0; i < count; ++i) {
          double a = 1e-7 / (i + 1), phase = 0.1 * i, freq = 100.0 * (i + 1);
          if (i == 0 && p == 0) a = j == 0 ? 0.5 * b : (j == 2 ? sizes[b] : 0.0), freq = 0.0;
          if (i == 0 && j == 0 && p == 1) a = 6283.0758 / std::pow(sizes[b], 1.5), freq = 0.0;
          table += cv::EncodePlanetTerm({a, phase, freq});
        }
        next += count;
      }
  }
  auto terms = cv::MakePlanetaryTerms();
  if (!cv::LoadPlanetaryTermsFromBytes(*terms, cv::EncodePlanetIndex(index), table)) std::abort();
  return terms;
}

struct Fixture {
  std::unique_ptr<cv::PlanetaryTerms> terms;
  const char* source = "synthetic 2637 terms";
  Fixture() {
    terms = cv::MakePlanetaryTerms();
    const char* dir = std::getenv("CAELVISTA_DATA");
    if (dir != nullptr && cv::LoadPlanetaryTerms(*terms, dir))
      source = "data";
    else
      terms = SyntheticTerms();
  }
};

const Fixture& Shared() {
  static const Fixture f;
  return f;
}

cv::Settings AllOptions(bool highAccuracy) {
  cv::Settings s = cv::DefaultSettings();
  s.highAccuracy = highAccuracy ? 1 : 0;
  s.precessToDisplay = s.nutation = s.aberration = s.lightTime = s.parallax = 1;
  return s;
}

void FullSet(benchmark::State& state, bool highAccuracy) {
  const Fixture& f = Shared();
  const cv::Settings settings = AllOptions(highAccuracy);
  const cv::SolarSystemOptions options = cv::SolarSystemOptionsFrom(settings);
  cv::Observer observer;
  observer.latitude = 44.65;
  observer.longitudeWest = 63.6;
  cv::EpochCaches caches;
  cv::DateTime when{2024, 3, 1, 21, 0};
  for (auto _ : state) {
    // A chart drawing: a new instant, the caches invalidated, every body.
    when.minute = static_cast<std::int16_t>((when.minute + 1) % 60);
    cv::InvalidateEpochCaches(caches);
    const cv::Instant instant = cv::InstantFromUt(when);
    benchmark::DoNotOptimize(cv::SunPosition(options, *f.terms, caches, instant, observer));
    benchmark::DoNotOptimize(cv::MoonPosition(options, *f.terms, caches, instant, observer));
    for (int planet = 0; planet < 8; ++planet)
      benchmark::DoNotOptimize(
          cv::PlanetPosition(options, *f.terms, caches, instant, planet, observer));
  }
  state.SetLabel(f.source);
}

void BM_FullSetHighAccuracy(benchmark::State& state) { FullSet(state, true); }
BENCHMARK(BM_FullSetHighAccuracy)->Unit(benchmark::kMicrosecond);

void BM_FullSetLowAccuracy(benchmark::State& state) { FullSet(state, false); }
BENCHMARK(BM_FullSetLowAccuracy)->Unit(benchmark::kMicrosecond);

// The series alone: the heliocentric places of bodies 1..9.
void BM_HeliocentricSeriesAllBodies(benchmark::State& state) {
  const Fixture& f = Shared();
  double t = 0.24;
  for (auto _ : state) {
    t += 1e-7;
    for (int body = 1; body <= 9; ++body) benchmark::DoNotOptimize(cv::HeliocentricSeries(*f.terms, body, t));
  }
  state.SetLabel(f.source);
}
BENCHMARK(BM_HeliocentricSeriesAllBodies)->Unit(benchmark::kMicrosecond);

void BM_LunarSeries(benchmark::State& state) {
  double t = 0.24;
  for (auto _ : state) {
    t += 1e-7;
    benchmark::DoNotOptimize(cv::LunarSeries(t));
  }
}
BENCHMARK(BM_LunarSeries)->Unit(benchmark::kMicrosecond);

}  // namespace
