#include "render_tool.h"

#include <QImage>
#include <cstdio>
#include <fstream>
#include <memory>

#include "astro/epoch_cache.h"
#include "astro/planet_terms.h"
#include "astro/time_scales.h"
#include "chart/catalog_load.h"
#include "chart/render_chart.h"
#include "chart/sao_zones.h"
#include "chart/sine_table.h"
#include "platform/qt_canvas.h"
#include "settings/settings_file.h"

namespace cv {
namespace {

bool ParseInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  out = v;
  return true;
}

// "YYYY-MM-DD HH:MM" (or with a 'T' between date and time).
bool ParseDateTime(const std::string& s, DateTime& out) {
  int y, mo, d, h, mi;
  char sep;
  if (std::sscanf(s.c_str(), "%d-%d-%d%c%d:%d", &y, &mo, &d, &sep, &h, &mi) != 6) return false;
  if (sep != ' ' && sep != 'T') return false;
  if (y < -9999 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
      mi > 59)
    return false;
  out = DateTime{static_cast<std::int16_t>(y), static_cast<std::int16_t>(mo),
                 static_cast<std::int16_t>(d), static_cast<std::int16_t>(h),
                 static_cast<std::int16_t>(mi)};
  return true;
}

// The image as the main window: the whole image is the chart area, drawn
// directly; nothing to copy, no cursors, no Identify window.
class ImageChartWindow final : public ChartWindow {
 public:
  ImageChartWindow(QImage& image, QtCanvas& canvas) : image_(image), canvas_(canvas) {}
  PixelRect ChartRect() override { return PixelRect{0, 0, image_.width(), image_.height()}; }
  DateTime SystemLocalTime() override { return SystemDateTime(); }
  bool IdentifyWindowOpen() override { return false; }
  void CloseIdentifyWindow() override {}
  void SetWaitCursor(bool) override {}
  void ComputingPositions(bool) override {}
  Canvas& BeginDrawing(bool) override { return canvas_; }
  void EndDrawing(bool, const PixelRect&) override {}
  void CancelMouseDrags() override {}
  void ShowStatus(const ChartStatus& s) override { status = s; }
  void DrawTargetMarker(bool) override {}
  void ForgetOverlays() override {}
  ChartStatus status;

 private:
  QImage& image_;
  QtCanvas& canvas_;
};

bool WriteObjects(const std::string& path, const DrawnObjectTable& table) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (std::size_t i = 0; i < table.count; ++i) {
    const DrawnObject& e = table.entries[i];
    const bool sao = (e.kind & 0xFF00) == kDrawnSaoStar;
    out << e.x << '\t' << e.y << '\t' << DrawnKindWord(e.kind) << '\t' << e.index << '\t'
        << (sao ? static_cast<int>(e.zone) : 0) << '\n';
  }
  return static_cast<bool>(out.flush());
}

DateTime AddMinutes(const DateTime& t, int minutes) {
  return JulianDayToDateTime(DateTimeToJulianDay(t) + minutes / 1440.0);
}

}  // namespace

std::string RenderUsage() {
  return "usage: caelvista-render --out FILE.png [--size WxH] [--settings FILE.cfg] [--data DIR]\n"
         "                        [--utc \"YYYY-MM-DD HH:MM\" | --local \"YYYY-MM-DD HH:MM\"]\n"
         "                        [--objects FILE.tsv] [--steps N] [--step-minutes M]\n";
}

bool ParseRenderArgs(const std::vector<std::string>& args, RenderOptions& o, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--out") {
      if (!value(o.out)) return false;
    } else if (a == "--settings") {
      if (!value(o.settingsFile)) return false;
    } else if (a == "--data") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--objects") {
      if (!value(o.objectsFile)) return false;
    } else if (a == "--size") {
      if (!value(v)) return false;
      const auto x = v.find('x');
      if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width) ||
          !ParseInt(v.substr(x + 1), o.height) || o.width < 1 || o.height < 1 || o.width > 16384 ||
          o.height > 16384) {
        error = "--size wants WxH, each 1..16384";
        return false;
      }
    } else if (a == "--utc" || a == "--local") {
      if (!value(v)) return false;
      DateTime t;
      if (!ParseDateTime(v, t)) {
        error = a + " wants \"YYYY-MM-DD HH:MM\"";
        return false;
      }
      (a == "--utc" ? o.utc : o.local) = t;
    } else if (a == "--steps") {
      if (!value(v) || !ParseInt(v, o.steps) || o.steps > 1000) {
        error = "--steps wants 0..1000";
        return false;
      }
    } else if (a == "--step-minutes") {
      if (!value(v) || !ParseInt(v, o.stepMinutes) || o.stepMinutes > 525960) {
        error = "--step-minutes wants a whole number of minutes";
        return false;
      }
    } else {
      error = "unknown argument " + a;
      return false;
    }
  }
  if (o.out.empty()) {
    error = "--out is required";
    return false;
  }
  if (o.utc && o.local) {
    error = "give --utc or --local, not both";
    return false;
  }
  return true;
}

int RunRender(const RenderOptions& o, std::string& error) {
  auto settings = std::make_unique<Settings>(DefaultSettings());
  if (!o.settingsFile.empty() && !LoadSettings(o.settingsFile, *settings)) {
    error = "cannot read settings file " + o.settingsFile;
    return 1;
  }
  Settings& s = *settings;
  if (o.utc || o.local) {
    const DateTime local =
        o.local ? *o.local : UniversalToLocal(*o.utc, s.timeZone, s.daylightSaving != 0);
    s.manualTime = 1;
    s.timeYear = local.year;
    s.timeMonth = local.month;
    s.timeDay = local.day;
    s.timeHour = local.hour;
    s.timeMinute = local.minute;
  }
  DrawingCatalogues catalogues;
  if (const char* failed = LoadDrawingCatalogues(o.dataDir, catalogues)) {
    error = std::string("cannot read ") + failed + " in " + o.dataDir;
    return 1;
  }
  // MATH.CVA is created in the data folder when missing; a read-only folder
  // keeps the table computed in memory, which holds the same values.
  LoadSineTable(o.dataDir, SharedSineTable());
  auto sao = std::make_unique<SaoZoneCache>();
  if (OpenSaoCatalogue(o.dataDir, *sao)) AllocateSaoBuffers(*sao);
  std::unique_ptr<PlanetaryTerms> terms = MakePlanetaryTerms();
  LoadPlanetaryTerms(*terms, o.dataDir);
  auto caches = std::make_unique<EpochCaches>();
  const BodyEngine engine{*terms, *caches};

  QImage image(o.width, o.height, QImage::Format_RGB32);
  if (image.isNull()) {
    error = "cannot allocate the image";
    return 1;
  }
  image.fill(Qt::black);
  QtCanvas canvas(image);
  ImageChartWindow window(image, canvas);
  auto state = std::make_unique<ChartState>();
  state->lineHeight = canvas.TextHeight() + 3;
  const ChartCatalogues cats = ChartCatalogues::From(catalogues, sao.get());

  PaintChart(DrawingMode::kRedraw, window, s, *state, cats, &engine, false, nullptr);
  for (int step = 0; step < o.steps; ++step) {
    const DateTime next = AddMinutes(DateTime{s.timeYear, s.timeMonth, s.timeDay, s.timeHour,
                                              s.timeMinute},
                                     o.stepMinutes);
    s.manualTime = 1;
    s.timeYear = next.year;
    s.timeMonth = next.month;
    s.timeDay = next.day;
    s.timeHour = next.hour;
    s.timeMinute = next.minute;
    state->recomputeNeeded = true;
    state->trails.stepPending = true;
    PaintChart(DrawingMode::kAnimationStep, window, s, *state, cats, &engine, false, nullptr);
  }
  if (o.steps > 0) {
    // The screen after the last step is repainted without a new step.
    state->bitmapStale = true;
    PaintChart(DrawingMode::kRedraw, window, s, *state, cats, &engine, false, nullptr);
  }
  canvas.Flush();
  if (!image.save(QString::fromStdString(o.out), "PNG")) {
    error = "cannot write " + o.out;
    return 1;
  }
  if (!o.objectsFile.empty() && !WriteObjects(o.objectsFile, state->table)) {
    error = "cannot write " + o.objectsFile;
    return 1;
  }
  return 0;
}

}  // namespace cv
