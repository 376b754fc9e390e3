/*
 * Builds a ToolChart from the options and drives the window's paint and animation code with no
 * window. LoadToolChart must run first. It builds the settings in a fixed order: defaults, then
 * the settings file, then the place options, then the time. After that it loads the catalogues,
 * the optional sine table, the SAO catalogue and the planetary terms. ToolChartDrawing treats a
 * canvas as the chart window, and its Host answers each TimeHost call with no effect so
 * AnimationStep can run. WriteDrawnObjects writes the drawn-object table as tab-separated lines.
 */
#include "tool_chart.h"

#include <unistd.h>

#include <ostream>

#include "astro/time_scales.h"
#include "catalog/catalog_io.h"
#include "catalog/sine_table.h"
#include "clock/site_clock.h"
#include "common/atomic_file.h"
#include "common/instant_place.h"

namespace cv {

bool LoadToolChart(const RenderOptions& o, ToolChart& chart, std::string& error) {
  Settings& s = chart.S();
  s = DefaultSettings();
  if (!o.settingsFile.empty() && !tool::ReadToolSettings(o.settingsFile, s, error)) return false;
  if (!tool::CheckDataFolder(o.dataDir, error)) return false;
  tool::ApplyPlace(o.place, s);
  // The place is applied before the time, because a UTC instant is converted to local time with
  // the site's settings. When a local time is given, it wins.
  if (o.utc || o.local)
    SetManualTime(s, o.local ? *o.local : SiteUniversalToLocal(s, *o.utc));
  if (const char* failed = LoadDrawingCatalogues(o.dataDir, chart.catalogues)) {
    error = std::string("cannot read ") + failed + " in " + o.dataDir;
    return false;
  }
  // The sine table loads only when its file is readable. Otherwise SharedSineTable keeps what it
  // already held.
  if (::access(DataFilePath(o.dataDir, kSineTableFile).c_str(), R_OK) == 0)
    LoadSineTable(o.dataDir, SharedSineTable());
  chart.saoOpen = OpenSaoCatalogue(o.dataDir, *chart.sao);
  // SAO buffers are allocated only when the catalogue opened.
  if (chart.saoOpen) AllocateSaoBuffers(*chart.sao);
  LoadPlanetaryTerms(*chart.terms, o.dataDir);
  return true;
}

// The canvas as the window's timer sees it: animation steps draw through the
// paint sequence; there is no clock to follow, no Identify window, no menu.
class ToolChartDrawing::Host final : public TimeHost {
 public:
  explicit Host(ToolChartDrawing& d) : d_(d) {}
  DateTime SystemClockUtc() override { return SystemUniversalTime(); }
  void PaintChart(DrawingMode mode, bool centreMark) override {
    cv::PaintChart(mode, d_.window_, d_.chart_.S(), *d_.chart_.state, d_.catalogues_, &d_.engine_, centreMark,
                   nullptr);
  }
  bool IdentifyWindowOpen() override { return false; }
  void DropIdentifyMarker() override {}
  void Beep() override {}
  void RefreshMenus() override {}
  void CheckFreeMemory() override {}
  bool TelescopeEnabled() override { return false; }
  void TelescopePoll() override {}

 private:
  ToolChartDrawing& d_;
};

ToolChartDrawing::ToolChartDrawing(ToolChart& chart, Canvas& canvas, int width, int height)
    : chart_(chart),
      window_(canvas, width, height),
      catalogues_(ChartCatalogues::From(chart.catalogues, chart.sao.get())),
      engine_{*chart.terms, *chart.caches},
      host_(std::make_unique<Host>(*this)) {
  // Line spacing is the canvas text height plus three units.
  chart_.state->lineHeight = canvas.TextHeight() + 3;
}

ToolChartDrawing::~ToolChartDrawing() = default;

void ToolChartDrawing::Redraw() {
  // Marking the bitmap stale forces a full repaint instead of reusing the last one.
  chart_.state->bitmapStale = true;
  host_->PaintChart(DrawingMode::kRedraw, false);
}

bool ToolChartDrawing::Step(int minutes) {
  Settings& s = chart_.S();
  // Every step forces manual time and this step size, so a step stored in the settings file never
  // applies.
  s.manualTime = 1;
  s.manualStepUnit = 1;
  s.manualStepValue = minutes;
  return AnimationStep(*chart_.settings, *chart_.state, *host_);
}

bool WriteDrawnObjects(const std::string& path, const DrawnObjectTable& table, std::string* error) {
  return WriteFileAtomically(path, [&](std::ostream& out) {
    for (std::size_t i = 0; i < table.count; ++i) {
      const DrawnObject& e = table.entries[i];
      // Only the kind's high byte is compared with kDrawnSaoStar. The zone column is filled for
      // SAO stars and is 0 for every other kind.
      const bool sao = (e.kind & 0xFF00) == kDrawnSaoStar;
      out << e.x << '\t' << e.y << '\t' << DrawnKindWord(e.kind) << '\t' << e.index << '\t'
          << (sao ? static_cast<int>(e.zone) : 0) << '\n';
    }
    // The stream state is returned, so a failed write makes the atomic write fail.
    return static_cast<bool>(out);
  }, error);
}

bool ToolChartDrawing::Steps(int count, int minutes, std::string& error) {
  for (int step = 1; step <= count; ++step) {
    if (!Step(minutes)) {
      // Steps are counted from 1 in the message, so a failure on the first step reports step 1.
      error = StepOutsideYearsMessage(step);
      return false;
    }
  }
  return true;
}

std::string StepOutsideYearsMessage(int step) {
  return "step " + std::to_string(step) + " would leave the years " + std::to_string(kFirstYear) + ".." +
         std::to_string(kLastYear);
}

}  // namespace cv
