// Start-up cost of the drawing catalogues: the five resident catalogues, the
// sine table and the SAO catalogue opened with its buffers, loaded from one
// data folder; and reading every SAO zone once through the rotating buffers.
//
// Real data: set CAELVISTA_DATA to a data folder holding the catalogue files
// (reported as skipped when it is unset or lacks them). Synthetic: full-size
// files of deterministic records written to a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "catalog/catalog_io.h"
#include "catalog/catalog_load.h"
#include "catalog/sao_zones.h"
#include "catalog/sine_table.h"

namespace {

namespace fs = std::filesystem;

void WriteSynthetic(const fs::path& file, std::size_t bytes, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<char> data(bytes);
  for (auto& b : data) b = static_cast<char>(rng());
  std::ofstream(file, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

// A temporary folder with full-size synthetic catalogues, made once and
// removed at exit.
struct SyntheticData {
  fs::path dir;
  SyntheticData() {
    dir = fs::temp_directory_path() / ("caelvista-bench-catalogs-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    WriteSynthetic(dir / cv::kBrightStarFile, cv::kBrightStarRecordSize * cv::kBrightStarCount, 1);
    WriteSynthetic(dir / cv::kDeepSkyFile, cv::kDeepSkyRecordSize * cv::kDeepSkyCount, 2);
    WriteSynthetic(dir / cv::kFigureFile, cv::kFigureVertexSize * cv::kFigureVertexCount, 3);
    WriteSynthetic(dir / cv::kBoundaryFile, cv::kBoundarySegmentSize * cv::kBoundarySegmentCount, 4);
    WriteSynthetic(dir / cv::kLabelFile, cv::kLabelRecordSize * cv::kLabelCount, 5);
    WriteSynthetic(dir / cv::kSaoStarFile, cv::kSaoStarRecordSize * cv::kSaoStarCount, 6);
    cv::SineTable t;
    cv::LoadSineTable(dir.string(), t);  // creates MATH.CVA
  }
  ~SyntheticData() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

std::string SyntheticFolder() {
  static const SyntheticData data;
  return data.dir.string();
}

// The real data folder, or "" when CAELVISTA_DATA is unset or lacks the files.
std::string RealDataFolder() {
  const char* env = std::getenv("CAELVISTA_DATA");
  if (env == nullptr || *env == '\0') return {};
  for (const char* name : {cv::kBrightStarFile, cv::kDeepSkyFile, cv::kFigureFile, cv::kBoundaryFile,
                           cv::kLabelFile, cv::kSineTableFile})
    if (!fs::exists(cv::DataFilePath(env, name))) return {};
  return env;
}

// Everything start-up loads from the drawing catalogues, in start-up order.
bool LoadAll(const std::string& folder, cv::DrawingCatalogues& cats, cv::SineTable& sine,
             cv::SaoZoneCache& sao) {
  bool ok = cv::LoadBrightStars(folder, cats.brightStars);
  if (cv::OpenSaoCatalogue(folder, sao)) cv::AllocateSaoBuffers(sao);
  ok = ok && cv::LoadDeepSkyObjects(folder, cats.deepSkyObjects);
  ok = ok && cv::LoadSineTable(folder, sine);
  ok = ok && cv::LoadConstellationFigures(folder, cats.figures);
  ok = ok && cv::LoadBoundaries(folder, cats.boundaries);
  ok = ok && cv::LoadLabels(folder, cats.labels);
  return ok;
}

void RunLoad(benchmark::State& state, const std::string& folder) {
  for (auto _ : state) {
    cv::DrawingCatalogues cats;
    cv::SineTable sine;
    cv::SaoZoneCache sao;
    if (!LoadAll(folder, cats, sine, sao)) {
      state.SkipWithError(("loading failed in " + folder).c_str());
      break;
    }
    benchmark::DoNotOptimize(cats.brightStars.data());
    benchmark::DoNotOptimize(sine.entry.data());
  }
}

void BM_LoadDrawingCatalogues_Synthetic(benchmark::State& state) { RunLoad(state, SyntheticFolder()); }
BENCHMARK(BM_LoadDrawingCatalogues_Synthetic)->Unit(benchmark::kMillisecond);

void BM_LoadDrawingCatalogues_RealData(benchmark::State& state) {
  const std::string folder = RealDataFolder();
  if (folder.empty()) {
    state.SkipWithError("skipped: set CAELVISTA_DATA to a folder with the catalogue files");
    for (auto _ : state) {}
    return;
  }
  RunLoad(state, folder);
}
BENCHMARK(BM_LoadDrawingCatalogues_RealData)->Unit(benchmark::kMillisecond);

// Reads all 42 SAO zones through the four buffers, as a whole-sky view does.
void BM_AcquireAllSaoZones_Synthetic(benchmark::State& state) {
  cv::SaoZoneCache sao;
  if (!cv::OpenSaoCatalogue(SyntheticFolder(), sao)) {
    state.SkipWithError("no synthetic SAO1.CVA");
    for (auto _ : state) {}
    return;
  }
  cv::AllocateSaoBuffers(sao);
  std::int64_t stars = 0;
  for (auto _ : state) {
    for (int z = 1; z <= cv::kSaoZoneCount; ++z)
      stars += static_cast<std::int64_t>(cv::SaoBufferStars(sao, cv::AcquireSaoZone(sao, z)).size());
  }
  state.counters["stars/s"] = benchmark::Counter(static_cast<double>(stars), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AcquireAllSaoZones_Synthetic)->Unit(benchmark::kMillisecond);

}  // namespace
