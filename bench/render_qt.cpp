// RenderChart into a 1920 x 1080 image: the default view, a 2-degree field
// with the SAO zones, and the 180-degree orthographic view. The catalogues are
// the real ones when CAELVISTA_DATA names a folder holding them, else
// synthetic catalogues of the real sizes (stars spread over the sphere with a
// realistic count per magnitude). Reports the heap allocations of one
// drawing, which do not grow with the number of stars.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <random>

#include "chart/catalog_load.h"
#include "chart/render_chart.h"
#include "chart/sao_zones.h"
#include "chart/sine_table.h"
#include "platform/qt_canvas.h"
#include "settings/settings_file.h"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace cv {
namespace {

struct Sky {
  DrawingCatalogues catalogues;
  std::unique_ptr<SaoZoneCache> sao = std::make_unique<SaoZoneCache>();
  std::unique_ptr<PlanetaryTerms> terms = MakePlanetaryTerms();
  std::unique_ptr<EpochCaches> caches = std::make_unique<EpochCaches>();
};

void Put16(std::FILE* f, int v) {
  std::fputc(v & 0xFF, f);
  std::fputc((v >> 8) & 0xFF, f);
}

void BuildSyntheticSky(Sky& sky, const std::filesystem::path& dir) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  auto randomDec = [&] { return std::asin(2 * u(rng) - 1) * 180 / 3.14159265358979; };
  auto magCode = [](double m) { return static_cast<std::uint8_t>(std::clamp((m + 2) * 20, 0.0, 255.0)); };
  for (std::size_t i = 0; i < kBrightStarCount; ++i)
    sky.catalogues.brightStars.push_back(
        {static_cast<RaCode>(u(rng) * 65519), static_cast<DecCode>(randomDec() * 364),
         magCode(6.5 + 2 * std::log10(std::max(u(rng), 1e-4)))});
  for (std::size_t i = 0; i < kDeepSkyCount; ++i)
    sky.catalogues.deepSkyObjects.push_back(
        {static_cast<RaCode>(u(rng) * 65519), static_cast<DecCode>(randomDec() * 364),
         static_cast<std::uint8_t>(80 + u(rng) * 100), static_cast<std::uint8_t>(1 + i % 6)});
  for (std::size_t i = 0; i < kFigureVertexCount; ++i)
    sky.catalogues.figures.push_back(
        i % 6 == 0 ? FigureVertex{kFigurePenUp, 0}
                   : FigureVertex{static_cast<RaCode>(u(rng) * 65519), static_cast<DecCode>(randomDec() * 364)});
  for (std::size_t i = 0; i < kBoundarySegmentCount; ++i) {
    const auto ra = static_cast<RaCode>(u(rng) * 65000);
    const auto dec = static_cast<DecCode>(randomDec() * 364);
    sky.catalogues.boundaries.push_back({ra, dec, static_cast<RaCode>(ra + 400), dec});
  }
  for (std::size_t i = 0; i < kLabelCount; ++i) {
    LabelRecord r;
    r.ra = static_cast<RaCode>(u(rng) * 65519);
    r.dec = static_cast<DecCode>(randomDec() * 364);
    r.text.Set(i < 89 ? "Constellation" : i < 199 ? "42" : "Starname");
    sky.catalogues.labels.push_back(r);
  }
  std::filesystem::create_directories(dir);
  std::FILE* f = std::fopen((dir / kSaoStarFile).string().c_str(), "wb");
  for (int zone = 1; zone <= kSaoZoneCount; ++zone) {
    const SaoZone& z = kSaoZoneTable[zone - 1];
    for (int j = 0; j < z.stars; ++j) {
      const double ra = (z.raFrom + u(rng) * (z.raTo - z.raFrom)) * 2730;
      const double sinLo = std::sin(z.decFrom * 3.14159265358979 / 180);
      const double sinHi = std::sin(z.decTo * 3.14159265358979 / 180);
      const double dec = std::asin(sinLo + u(rng) * (sinHi - sinLo)) * 180 / 3.14159265358979;
      Put16(f, std::min(static_cast<int>(ra), 65519));
      Put16(f, static_cast<int>(dec * 364));
      std::fputc(magCode(std::max(6.0, 9.5 + 2 * std::log10(std::max(u(rng), 1e-4)))), f);
    }
  }
  std::fclose(f);
}

Sky& SharedSky() {
  static Sky* sky = [] {
    auto* s = new Sky;
    const char* data = std::getenv("CAELVISTA_DATA");
    std::string folder;
    bool real = false;
    if (data != nullptr) {
      folder = data;
      real = LoadDrawingCatalogues(folder, s->catalogues) == nullptr;
      LoadPlanetaryTerms(*s->terms, folder);
    }
    if (!real) {
      s->catalogues = DrawingCatalogues{};
      const auto dir = std::filesystem::temp_directory_path() / "caelvista_bench_render";
      BuildSyntheticSky(*s, dir);
      folder = dir.string();
    }
    if (OpenSaoCatalogue(folder, *s->sao)) AllocateSaoBuffers(*s->sao);
    std::fprintf(stderr, "render bench: %s catalogues\n", real ? "real" : "synthetic");
    return s;
  }();
  return *sky;
}

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "bench_render_qt";
  static char* argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

void RenderBench(benchmark::State& bench, Settings s) {
  App();
  Sky& sky = SharedSky();
  const BodyEngine engine{*sky.terms, *sky.caches};
  const ChartCatalogues cats = ChartCatalogues::From(sky.catalogues, sky.sao.get());
  QImage image(1920, 1080, QImage::Format_RGB32);
  QtCanvas canvas(image);
  auto state = std::make_unique<ChartState>();
  state->lineHeight = canvas.TextHeight() + 3;
  s.manualTime = 1;
  BuildChartColours(s, state->colours, nullptr);
  UpdateTimeContext(s, *state, DateTime{}, &engine);
  const PixelRect rect{0, 0, 1920, 1080};
  canvas.SetClipRect(0, 0, 1920, 1080);
  // First drawing computes the body positions, as the first drawing after a
  // time change does; the timed ones are redraws of a changed view.
  RenderChart(canvas, rect, DrawingMode::kRedraw, s, *state, cats, &engine);
  long allocations = 0;
  std::uint16_t entries = 0;
  for (auto _ : bench) {
    const long before = gAllocations.load();
    RenderChart(canvas, rect, DrawingMode::kRedraw, s, *state, cats, &engine);
    allocations = gAllocations.load() - before;
    entries = state->table.count;
  }
  bench.counters["allocs"] = static_cast<double>(allocations);
  bench.counters["entries"] = entries;
}

Settings Base() {
  Settings s = DefaultSettings();
  s.timeYear = 2024;
  s.timeMonth = 1;
  s.timeDay = 15;
  s.timeHour = 22;
  s.timeMinute = 0;
  return s;
}

void BM_RenderDefaultView(benchmark::State& state) { RenderBench(state, Base()); }

void BM_RenderPleiadesTwoDegrees(benchmark::State& state) {
  Settings s = Base();
  s.centreRa = 10328;  // 3 h 47 m
  s.centreDec = 8778;  // +24.1 degrees
  s.fieldSize = 2.0;
  RenderBench(state, s);
}

void BM_RenderWholeSky(benchmark::State& state) {
  Settings s = Base();
  s.fieldSize = 180.0;
  s.centreRa = 15015;
  s.centreDec = 16000;
  s.labelsWhenZoomedOut = 1;
  RenderBench(state, s);
}

BENCHMARK(BM_RenderDefaultView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPleiadesTwoDegrees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderWholeSky)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cv
