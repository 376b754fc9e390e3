// The printed page into a PDF file (through the temporary file and the
// rename, as Print Chart's PDF path and caelvista-render-pdf write it): the
// default view, the 10-degree Pleiades field and the whole sky with every
// layer on. Reports the size of the file. The catalogues are the real ones
// when CAELVISTA_DATA names a folder holding them, else synthetic catalogues
// of the real sizes.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "canvas/null_canvas.h"
#include "bench_sky_qt.h"
#include "catalog/catalog_load.h"
#include "catalog/sao_zones.h"
#include "chart/render_chart.h"
#include "chart/ui/print_chart.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

using bench::Sky;

Sky& SharedSky() { return bench::SharedSky("print"); }
QGuiApplication& App() { return bench::App("bench_print_qt"); }

void PdfBench(benchmark::State& bench, Settings s, const char* paper, bool landscape, int dpi) {
  App();
  Sky& sky = SharedSky();
  const BodyEngine& engine = sky.Engine();
  const ChartCatalogues cats = sky.DrawingSources();
  auto state = std::make_unique<ChartState>();
  s.manualTime = 1;
  UpdateTimeContext(s, *state, DateTime{}, &engine);
  // The screen drawing computes the positions the page prints.
  {
    NullCanvas screen;
    StoreSettledView(RenderChart(screen, PixelRect{0, 0, 1280, 800}, DrawingMode::kRedraw, s, *state, cats, &engine).settled, s);
  }
  const PrintJob job{s, PageSources{*state, cats, sky.PlanetaryTermsPresent()}};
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
