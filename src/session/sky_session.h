// One sky: the settings state, the data files read from one folder (drawing
// and detail catalogues, SAO zones, sine table, planetary series, caches) and
// the chart state drawn from them. The window, every tool, the benchmarks and
// the tests hold one instead of gathering the pieces themselves; several can
// live in one process, since nothing of a session is shared.
//
// Data flows one way: the settings and the loaded data give the time context
// and the engine's positions, those give the chart layers, and the layers
// draw on a Canvas.
#pragma once

#include <memory>
#include <string>

#include "astro/epoch_cache.h"
#include "astro/planet_terms.h"
#include "catalog/catalog_load.h"
#include "catalog/detail_catalogs.h"
#include "catalog/sao_zones.h"
#include "catalog/sine_table.h"
#include "chart/body_positions.h"
#include "chart/canvas_chart_window.h"
#include "chart/print_page.h"
#include "chart/render_chart.h"
#include "common/datetime.h"
#include "objinfo/identify.h"
#include "session/session_description.h"
#include "settings/settings_state.h"

namespace cv {

// Everything read from the data folder.
struct SkyData {
  DrawingCatalogues catalogues;
  DetailCatalogues details;
  std::unique_ptr<SaoZoneCache> sao = std::make_unique<SaoZoneCache>();
  bool extendedStars = false;  // the SAO stars are drawn (SAO1.CVA open, its buffers made)
  SineTable sines = ComputeSineTable();
  std::unique_ptr<PlanetaryTerms> terms = MakePlanetaryTerms();
  std::unique_ptr<EpochCaches> caches = std::make_unique<EpochCaches>();
};

// The drawing catalogues and the detail catalogues of `folder`; false with
// "cannot read FILE in DIR" when a drawing catalogue cannot be read.
bool LoadSearchCatalogues(const std::string& folder, SkyData& data, std::string& error);

class SkySession {
 public:
  SkySession();
  ~SkySession();
  SkySession(const SkySession&) = delete;
  SkySession& operator=(const SkySession&) = delete;

  // The settings (the defaults or the file), the place and instant of the
  // description, and every data file of the folder: the drawing catalogues,
  // the detail catalogues, the SAO catalogue when it opens (else its details
  // are closed too), MATH.CVA when the folder holds it (never created: the
  // computed table holds the same values) and the planetary series when
  // present. False with a one-line reason.
  bool Load(const SessionDescription& description, std::string& error);

  SettingsState& State() { return *settings_; }
  Settings& S() { return settings_->settings; }
  const Settings& S() const { return settings_->settings; }
  ChartState& Chart() { return *chart_; }
  const ChartState& Chart() const { return *chart_; }
  SkyData& Data() { return data_; }
  const SkyData& Data() const { return data_; }

  // The planetary series were read whole: high accuracy, orbits and the
  // rise and set of the bodies are available.
  bool PlanetaryTermsPresent() const { return data_.terms->planetaryTermsPresent; }
  // The engine over the planetary series and the caches.
  const BodyEngine& Engine() const { return engine_; }
  // What a drawing reads: the catalogues, the SAO zones when drawn, the sine table.
  ChartCatalogues DrawingSources() const;
  // What Identify reads for the chart last drawn. The planetary series only
  // when present (else the rise and set of the Sun and planets are not shown).
  IdentifySources IdentifyFrom();
  // What the printed page reads: the chart last drawn.
  PageSources PageFrom() const;

  // The paint sequence of a window.
  void Paint(ChartWindow& window, DrawingMode mode, bool centreMark,
             SystemColourSwitch* systemColours = nullptr);

  // The time part of one animation step (see AdvanceAnimationTime).
  bool AdvanceAnimation();

 private:
  std::unique_ptr<SettingsState> settings_ = std::make_unique<SettingsState>();
  std::unique_ptr<ChartState> chart_ = std::make_unique<ChartState>();
  SkyData data_;
  BodyEngine engine_;
};

// The chart of a session drawn as one picture: the whole canvas of width x
// height pixels is the chart area, drawn as the main window draws it, stepped
// as the window animates.
class ChartPicture {
 public:
  ChartPicture(SkySession& session, Canvas& canvas, int width, int height);
  ChartPicture(const ChartPicture&) = delete;
  ChartPicture& operator=(const ChartPicture&) = delete;

  // The whole chart drawn again for the chart's time.
  void Redraw();
  // One animation step of `minutes` forward (or back with the settings'
  // reverse), drawn as the window draws it; false (nothing changed, the
  // animation stopped) when it would leave the years the program knows.
  bool Step(int minutes);
  // `count` such steps; false with the message of the step that would leave
  // the years (the chart stays at the step before it).
  bool Steps(int count, int minutes, std::string& error);
  // The status panel of the last drawing.
  const ChartStatus& Status() const { return window_.status; }

 private:
  SkySession& session_;
  CanvasChartWindow window_;
};

// The message of a step that would leave the years, for the step numbered
// `step` from 1.
std::string StepOutsideYearsMessage(int step);

// The drawn-object table as TSV lines "x y kind index zone", written
// atomically.
bool WriteDrawnObjects(const std::string& path, const DrawnObjectTable& table, std::string* error);

}  // namespace cv
