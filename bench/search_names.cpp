// The Search window's name index on the real catalogues in $CAELVISTA_DATA
// (default ./data): building it once at start-up, and the suggestions for
// each keystroke as a name is typed (the budget is 20 ms a keystroke).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "catalog/catalog_load.h"
#include "catalog/detail_catalogs.h"
#include "catalog/name_list.h"
#include "objinfo/search_index.h"

namespace {

struct Data {
  bool ok = false;
  cv::DrawingCatalogues catalogues;
  cv::DetailCatalogues details;
  std::vector<cv::CommonName> names;
  std::unique_ptr<cv::SearchIndex> index;
  Data() {
    const char* env = std::getenv("CAELVISTA_DATA");
    const std::string dir = env != nullptr ? env : "data";
    ok = cv::LoadDrawingCatalogues(dir, catalogues) == nullptr;
    cv::OpenDetailCatalogues(dir, details);
    cv::LoadNameList(dir, names);
    index = std::make_unique<cv::SearchIndex>(Sources());
  }
  cv::SearchSources Sources() {
    cv::SearchSources s;
    s.labels = catalogues.labels;
    s.brightStars = catalogues.brightStars;
    s.deepSky = catalogues.deepSkyObjects;
    s.details = &details;
    s.commonNames = names;
    return s;
  }
};

Data& Shared() {
  static Data d;
  return d;
}

void BM_BuildSearchIndex(benchmark::State& state) {
  Data& d = Shared();
  if (!d.ok) {
    state.SkipWithError("no catalogues in $CAELVISTA_DATA");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(cv::SearchIndex(d.Sources()));
  state.counters["keys"] = static_cast<double>(d.index->KeyCount());
}
BENCHMARK(BM_BuildSearchIndex)->Unit(benchmark::kMillisecond);

// One iteration is one keystroke: the suggestions for the text typed so far,
// cycling through the prefixes of `name`.
void Keystrokes(benchmark::State& state, const std::string& name) {
  Data& d = Shared();
  if (!d.ok) {
    state.SkipWithError("no catalogues in $CAELVISTA_DATA");
    return;
  }
  std::size_t n = 0;
  for (auto _ : state) {
    n = n % name.size() + 1;
    benchmark::DoNotOptimize(d.index->Suggest(name.substr(0, n), 20));
  }
}
void BM_SuggestTypingOrionNebula(benchmark::State& s) { Keystrokes(s, "orion nebula"); }
void BM_SuggestTypingAlphaLyrae(benchmark::State& s) { Keystrokes(s, "alpha lyrae"); }
void BM_SuggestTypingNgc7000(benchmark::State& s) { Keystrokes(s, "ngc 7000"); }
BENCHMARK(BM_SuggestTypingOrionNebula)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestTypingAlphaLyrae)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestTypingNgc7000)->Unit(benchmark::kMillisecond);

// The widest keystrokes: one common letter (the most matches to sort) and a
// long text that matches nothing.
void BM_SuggestOneLetter(benchmark::State& state) {
  Data& d = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(d.index->Suggest("a", 20));
}
void BM_SuggestNoMatch(benchmark::State& state) {
  Data& d = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(d.index->Suggest("qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq", 20));
}
BENCHMARK(BM_SuggestOneLetter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestNoMatch)->Unit(benchmark::kMillisecond);

}  // namespace
