#include "render_pdf_tool.h"

#include <QBuffer>
#include <QImage>
#include <memory>
#include <ostream>

#include "app/time_control.h"
#include "astro/epoch_cache.h"
#include "astro/planet_terms.h"
#include "astro/time_scales.h"
#include "chart/canvas_chart_window.h"
#include "chart/catalog_load.h"
#include "chart/render_chart.h"
#include "chart/sao_zones.h"
#include "chart/sine_table.h"
#include "common/atomic_file.h"
#include "platform/qt_canvas.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

bool ParseDpi(const std::string& s, int& out) {
  if (s.empty() || s.size() > 5) return false;
  int v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  out = v;
  return v >= 50 && v <= 2400;
}

DateTime AddMinutes(const DateTime& t, int minutes) {
  return JulianDayToDateTime(DateTimeToJulianDay(t) + minutes / 1440.0);
}

bool WriteObjects(const std::string& path, const DrawnObjectTable& table, std::string* error) {
  return WriteFileAtomically(path, [&](std::ostream& out) {
    for (std::size_t i = 0; i < table.count; ++i) {
      const DrawnObject& e = table.entries[i];
      const bool sao = (e.kind & 0xFF00) == kDrawnSaoStar;
      out << e.x << '\t' << e.y << '\t' << DrawnKindWord(e.kind) << '\t' << e.index << '\t'
          << (sao ? static_cast<int>(e.zone) : 0) << '\n';
    }
    return static_cast<bool>(out);
  }, error);
}

bool WritePng(const std::string& path, const QImage& image, std::string* error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    *error = "the image could not be encoded";
    return false;
  }
  return WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                             error);
}

}  // namespace

void DefineRenderPdfOptions(tool::Cli& cli, RenderPdfOptions& o) {
  DefineRenderOptions(cli, o.render);
  cli.AddValue("--paper", "NAME", "paper: " + PaperNames() + " (default A4)", 1,
               [&o](const std::vector<std::string>& w, std::string& error) {
                 if (!KnownPaper(w[0])) {
                   error = "wants one of " + PaperNames();
                   return false;
                 }
                 o.page.paper = w[0];
                 return true;
               });
  cli.AddFlag("--landscape", "landscape page (default portrait)", o.page.landscape);
  cli.AddValue("--dpi", "N", "page resolution in units per inch, 50..2400 (default 300)", 1,
               [&o](const std::vector<std::string>& w, std::string& error) {
                 if (!ParseDpi(w[0], o.page.dpi)) {
                   error = "wants a whole number 50..2400";
                   return false;
                 }
                 return true;
               });
  cli.AddCheck([&o] {
    if (o.render.pdf.empty()) return std::string("give --pdf FILE.pdf");
    if (!o.render.framesDir.empty())
      return std::string("--frames writes PNG frames; it does not go with --pdf, which prints one page");
    o.page.path = o.render.pdf;
    return std::string();
  });
}

std::string RenderPdfUsage() {
  tool::Cli cli("caelvista-render-pdf", "writes the printed chart as a PDF page");
  RenderPdfOptions unused;
  DefineRenderPdfOptions(cli, unused);
  return cli.Help();
}

bool ParseRenderPdfArgs(const std::vector<std::string>& args, RenderPdfOptions& o, std::string& error) {
  tool::Cli cli("caelvista-render-pdf", "writes the printed chart as a PDF page");
  DefineRenderPdfOptions(cli, o);
  const tool::ParseOutcome outcome = cli.Parse(args);
  if (!outcome.proceed) error = outcome.text;
  return outcome.proceed;
}

int RunRenderPdf(const RenderPdfOptions& o, std::string& error) {
  auto settings = std::make_unique<Settings>(DefaultSettings());
  const RenderOptions& r = o.render;
  if (!r.settingsFile.empty() && !tool::ReadToolSettings(r.settingsFile, *settings, error)) return 1;
  if (!tool::CheckDataFolder(r.dataDir, error)) return 1;
  Settings& s = *settings;
  tool::ApplyPlace(r.place, s);
  if (r.utc || r.local)
    SetManualTime(s, r.local ? *r.local : UniversalToLocal(*r.utc, s.timeZone, s.daylightSaving != 0));
  DrawingCatalogues catalogues;
  if (const char* failed = LoadDrawingCatalogues(r.dataDir, catalogues)) {
    error = std::string("cannot read ") + failed + " in " + r.dataDir;
    return 1;
  }
  LoadSineTable(r.dataDir, SharedSineTable());
  auto sao = std::make_unique<SaoZoneCache>();
  if (OpenSaoCatalogue(r.dataDir, *sao)) AllocateSaoBuffers(*sao);
  std::unique_ptr<PlanetaryTerms> terms = MakePlanetaryTerms();
  LoadPlanetaryTerms(*terms, r.dataDir);
  auto caches = std::make_unique<EpochCaches>();
  const BodyEngine engine{*terms, *caches};

  // The screen chart first: the page prints the view, positions, horizon and
  // trails the screen computed.
  QImage image(r.width, r.height, QImage::Format_RGB32);
  if (image.isNull()) {
    error = "cannot allocate the image";
    return 1;
  }
  image.fill(Qt::black);
  QtCanvas canvas(image);
  CanvasChartWindow window(canvas, image.width(), image.height());
  auto state = std::make_unique<ChartState>();
  state->lineHeight = canvas.TextHeight() + 3;
  const ChartCatalogues cats = ChartCatalogues::From(catalogues, sao.get());
  PaintChart(DrawingMode::kRedraw, window, s, *state, cats, &engine, false, nullptr);
  for (int step = 0; step < r.steps; ++step) {
    SetManualTime(s, AddMinutes(DateTime{s.timeYear, s.timeMonth, s.timeDay, s.timeHour, s.timeMinute},
                               r.stepMinutes));
    state->recomputeNeeded = true;
    state->trails.stepPending = true;
    PaintChart(DrawingMode::kAnimationStep, window, s, *state, cats, &engine, false, nullptr);
  }
  if (r.steps > 0) {
    state->bitmapStale = true;
    PaintChart(DrawingMode::kRedraw, window, s, *state, cats, &engine, false, nullptr);
  }
  canvas.Flush();

  const PrintJob job{s, *state, cats, terms->planetaryTermsPresent};
  if (!WriteChartPdf(o.page, job, error)) return 1;
  std::string reason;
  if (!r.out.empty() && !WritePng(r.out, image, &reason)) {
    error = "cannot write " + r.out + ": " + reason;
    return 1;
  }
  if (!r.objectsFile.empty() && !WriteObjects(r.objectsFile, state->table, &reason)) {
    error = "cannot write " + r.objectsFile + ": " + reason;
    return 1;
  }
  return 0;
}

}  // namespace cv
