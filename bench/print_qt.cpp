// The printed page into a PDF file (through the temporary file and the
// rename, as Print Chart's PDF path and caelvista-render-pdf write it): the
// default view, the 10-degree Pleiades field and the whole sky with every
// layer on. Reports the size of the file. The catalogues are the real ones
// when CAELVISTA_DATA names a folder holding them, else synthetic catalogues
// of the real sizes.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

#include "chart/catalog_load.h"
#include "chart/render_chart.h"
#include "chart/sao_zones.h"
#include "chart/ui/print_chart.h"
#include "settings/settings_file.h"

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
      const auto dir = std::filesystem::temp_directory_path() / "caelvista_bench_print";
      BuildSyntheticSky(*s, dir);
      folder = dir.string();
    }
    if (OpenSaoCatalogue(folder, *s->sao)) AllocateSaoBuffers(*s->sao);
    std::fprintf(stderr, "print bench: %s catalogues\n", real ? "real" : "synthetic");
    return s;
  }();
  return *sky;
}

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "bench_print_qt";
  static char* argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

void PdfBench(benchmark::State& bench, Settings s, const char* paper, bool landscape, int dpi) {
  App();
  Sky& sky = SharedSky();
  const BodyEngine engine{*sky.terms, *sky.caches};
  const ChartCatalogues cats = ChartCatalogues::From(sky.catalogues, sky.sao.get());
  auto state = std::make_unique<ChartState>();
  s.manualTime = 1;
  UpdateTimeContext(s, *state, DateTime{}, &engine);
  // The screen drawing computes the positions the page prints.
  {
    struct NullCanvas final : Canvas {
      void SelectPen(const Pen&) override {}
      void SelectBrush(const Brush&) override {}
      void MoveTo(int, int) override {}
      void LineTo(int, int) override {}
      void Ellipse(int, int, int, int) override {}
      bool Arc(int, int, int, int, int, int, int, int) override { return true; }
      bool FloodFill(int, int, Colour) override { return false; }
      void SetPixel(int, int, Colour) override {}
      void FillRect(int, int, int, int, Colour) override {}
      void SetTextColour(Colour) override {}
      void SetTextAlign(unsigned) override {}
      void TextOut(int, int, std::string_view) override {}
      int TextHeight() override { return 13; }
      int TextWidth(std::string_view t) override { return static_cast<int>(t.size()) * 7; }
      void SetClipRect(int, int, int, int) override {}
      void ClearClip() override {}
    } screen;
    RenderChart(screen, PixelRect{0, 0, 1280, 800}, DrawingMode::kRedraw, s, *state, cats, &engine);
  }
  const PrintJob job{s, *state, cats, sky.terms->planetaryTermsPresent};
  const auto path = std::filesystem::temp_directory_path() /
                    ("caelvista_bench_print_" + std::to_string(::getpid()) + ".pdf");
  std::uintmax_t bytes = 0;
  for (auto _ : bench) {
    std::string error;
    if (!WriteChartPdf(PdfPageOptions{path.string(), paper, landscape, dpi}, job, error)) {
      bench.SkipWithError(error.c_str());
      break;
    }
    bytes = std::filesystem::file_size(path);
  }
  bench.counters["pdf_bytes"] = static_cast<double>(bytes);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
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

void BM_PdfDefaultView(benchmark::State& state) { PdfBench(state, Base(), "A4", false, 300); }
void BM_PdfDefaultView600Letter(benchmark::State& state) {
  PdfBench(state, Base(), "Letter", true, 600);
}

void BM_PdfPleiadesTenDegrees(benchmark::State& state) {
  Settings s = Base();
  s.centreRa = 10328;  // 3 h 47 m
  s.centreDec = 8778;  // +24.1 degrees
  s.fieldSize = 10.0;
  PdfBench(state, s, "A4", false, 300);
}

// The whole sky with the most a page can hold: every star to 6.5, the fine
// grid, every line and label.
void BM_PdfWholeSky(benchmark::State& state) {
  Settings s = Base();
  s.fieldSize = 180.0;
  s.centreRa = 15015;
  s.centreDec = 16000;
  s.autoStellarLimit = 0;
  s.starMagLimit = 6.5;
  s.labelsWhenZoomedOut = 1;
  s.showGrid = s.fineGrid = s.showLines = s.showLabels = 1;
  s.lineConstellations = s.lineBoundaries = s.lineEcliptic = s.lineHorizon = 1;
  s.deepSkyClassShown.fill(1);
  PdfBench(state, s, "A4", false, 600);
}

BENCHMARK(BM_PdfDefaultView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfDefaultView600Letter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPleiadesTenDegrees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfWholeSky)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cv
