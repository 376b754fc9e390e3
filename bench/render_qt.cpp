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
#include <cstdlib>
#include <memory>
#include <new>

#include "bench_sky_qt.h"
#include "catalog/catalog_load.h"
#include "catalog/sao_zones.h"
#include "catalog/sine_table.h"
#include "chart/render_chart.h"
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

using bench::Sky;

Sky& SharedSky() { return bench::SharedSky("render"); }
QGuiApplication& App() { return bench::App("bench_render_qt"); }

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
