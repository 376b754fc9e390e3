// The chart of the tools that draw it (caelvista-render, caelvista-render-pdf,
// caelvista-info): the settings as the command line gives them, the data
// files, and the drawing on any canvas through the main window's paint
// sequence, stepped as the window animates.
#pragma once

#include <memory>
#include <string>

#include "app/time_control.h"
#include "astro/epoch_cache.h"
#include "astro/planet_terms.h"
#include "catalog/catalog_load.h"
#include "catalog/sao_zones.h"
#include "chart/canvas_chart_window.h"
#include "chart/render_chart.h"
#include "render_tool.h"
#include "settings/settings_file.h"

namespace cv {

struct ToolChart {
  std::unique_ptr<SettingsState> settings = std::make_unique<SettingsState>();
  DrawingCatalogues catalogues;
  std::unique_ptr<SaoZoneCache> sao = std::make_unique<SaoZoneCache>();
  std::unique_ptr<PlanetaryTerms> terms = MakePlanetaryTerms();
  std::unique_ptr<EpochCaches> caches = std::make_unique<EpochCaches>();
  std::unique_ptr<ChartState> state = std::make_unique<ChartState>();
  bool saoOpen = false;  // the SAO catalogue was found and opened

  Settings& S() { return settings->settings; }
};

// The settings (the defaults or --settings, then the place and the instant of
// the options) and the data files of o.dataDir. MATH.CVA is read when the
// folder holds it and never created (the table computed in memory holds the
// same values). False with a one-line reason.
bool LoadToolChart(const RenderOptions& o, ToolChart& chart, std::string& error);

// The chart drawn on a canvas of width x height that is the whole chart area.
class ToolChartDrawing {
 public:
  ToolChartDrawing(ToolChart& chart, Canvas& canvas, int width, int height);
  ToolChartDrawing(const ToolChartDrawing&) = delete;
  ToolChartDrawing& operator=(const ToolChartDrawing&) = delete;
  ~ToolChartDrawing();

  // The whole chart drawn again for the chart's time.
  void Redraw();
  // One animation step of `minutes` in the direction the settings hold, drawn
  // as the window draws it; false (nothing changed) when it would leave the
  // years the program knows.
  bool Step(int minutes);
  // `count` such steps; false with the message of the step that would leave
  // the years (the chart stays at the step before it).
  bool Steps(int count, int minutes, std::string& error);
  const ChartCatalogues& Catalogues() const { return catalogues_; }
  const BodyEngine& Engine() const { return engine_; }

 private:
  class Host;
  ToolChart& chart_;
  CanvasChartWindow window_;
  ChartCatalogues catalogues_;
  BodyEngine engine_;
  std::unique_ptr<Host> host_;
};

// The drawn-object table as TSV lines "x y kind index zone" (--objects),
// written atomically.
bool WriteDrawnObjects(const std::string& path, const DrawnObjectTable& table, std::string* error);

// The message of a step that would leave the years, for the step numbered
// `step` from 1.
std::string StepOutsideYearsMessage(int step);

}  // namespace cv
