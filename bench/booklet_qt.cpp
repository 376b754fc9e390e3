// A finder-chart booklet of 50 objects (M 1 .. M 50) as a PDF file, as
// caelvista-render-pdf --list writes it: the list planned for the night, the
// cover and 50 object pages with their wide and close charts, through the
// temporary file and the rename. The session is loaded once (the data folder
// CAELVISTA_DATA names, which must hold the real catalogues); each run plans
// and writes the whole booklet. Reports the pages and the file's size.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "planning/ui/booklet_pdf.h"

namespace cv {
namespace {

namespace fs = std::filesystem;

void Booklet50(benchmark::State& state, ChartOrientation orientation) {
  static int argc = 1;
  static char name[] = "bench_booklet_qt";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QGuiApplication(argc, argv);
  const char* data = std::getenv("CAELVISTA_DATA");
  if (data == nullptr) {
    state.SkipWithError("needs the real catalogues in CAELVISTA_DATA");
    return;
  }
  SkySession session;
  SessionDescription d;
  d.dataFolder = data;
  d.place.latitude = 45.0;
  d.place.longitudeWest = 75.0;
  d.place.timeZone = 5.0;
  d.local = DateTime{2025, 8, 20, 22, 0};
  std::string error;
  if (!session.Load(d, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<ListLine> lines;
  for (int m = 1; m <= 50; ++m) {
    ListLine line;
    line.text = "M " + std::to_string(m);
    lines.push_back(line);
  }
  const fs::path pdf = fs::temp_directory_path() / ("caelvista_bench_booklet_" + std::to_string(::getpid()) + ".pdf");
  BookletOptions options;
  options.orientation = orientation;
  PdfPageOptions page;
  page.path = pdf.string();
  int pages = 0;
  for (auto _ : state) {
    const Booklet booklet = PlanBooklet(session, lines, {}, 30.0);
    if (WriteBookletPdf(page, session, booklet, options, [&](int, int total) { pages = total; return true; }, error) !=
        BookletStatus::kWritten) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["pages"] = pages;
  std::error_code ignored;
  state.counters["MB"] = static_cast<double>(fs::file_size(pdf, ignored)) / 1.0e6;
  fs::remove(pdf, ignored);
}

BENCHMARK_CAPTURE(Booklet50, north, ChartOrientation::kNorthUp)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK_CAPTURE(Booklet50, mirrored, ChartOrientation::kMirrored)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
}  // namespace cv
