// A chart of the fixture sky drawn into an image through the paint sequence,
// and an Identify host over it that records what the window asks for.
#pragma once

#include <QImage>
#include <memory>
#include <vector>

#include "astro/time_scales.h"
#include "chart/canvas_chart_window.h"
#include "chart/render_chart.h"
#include "objinfo_qt/widgets_app.h"
#include "objinfo/objinfo_fixture.h"
#include "objinfo/ui/identify_window.h"
#include "platform/qt_canvas.h"
#include "settings/settings_file.h"

namespace cv::objinfo_test {

// What is centred for a drawing.
enum class Centre { kDefault, kSun, kMoon, kPlanet };

// Draws the sky once in the constructor, then acts as the Identify window's host. Sources and
// DrawnObjects point into this object's own data, settings and chart state. Calls that would act
// on the application are only recorded in the public fields, for tests to read.
class ChartHost : public IdentifyHost {
 public:
  // Draws the fixture sky at `local` (zone 0) centred as asked.
  // `realData`: a folder of real catalogues to use instead of the fixture.
  explicit ChartHost(Centre centre = Centre::kDefault, int planet = 4,
                     DateTime local = DateTime{2024, 1, 15, 21, 0}, const std::string& realData = "") {
    WidgetsApp();
    if (realData.empty()) {
      data = LoadFixture();
    } else {
      // Real catalogues go into an empty FixtureData. Load results are not checked here, and SAO
      // buffers are allocated only if the SAO catalogue opened.
      data = std::make_unique<FixtureData>();
      LoadDrawingCatalogues(realData, data->catalogues);
      if (OpenSaoCatalogue(realData, *data->sao)) AllocateSaoBuffers(*data->sao);
      OpenDetailCatalogues(realData, data->details);
    }
    // Zone 0, no daylight saving, latitude 45, longitude 0 and manual time make the chart depend
    // only on `local`, not on the clock or the machine's settings.
    settings = DefaultSettings();
    settings.timeZone = 0;
    settings.daylightSaving = 0;
    settings.latitude = 45;
    settings.longitude = 0;
    settings.clock24h = 1;
    settings.precessToDisplay = 0;
    settings.manualTime = 1;
    settings.timeYear = local.year;
    settings.timeMonth = local.month;
    settings.timeDay = local.day;
    settings.timeHour = local.hour;
    settings.timeMinute = local.minute;
    terms = MakePlanetaryTerms();
    // The fixture uses only what MakePlanetaryTerms gives, while real data also loads term files
    // from its folder.
    if (!realData.empty()) LoadPlanetaryTerms(*terms, realData);
    caches = std::make_unique<EpochCaches>();
    const BodyEngine engine{*terms, *caches};
    BodyPlace p;
    bool ok = false;
    const BodyQuery q = BodyQueryFrom(settings, local);
    if (centre == Centre::kSun) ok = ComputeSunPlace(p, q, engine);
    if (centre == Centre::kMoon) ok = ComputeMoonPlace(p, q, engine);
    if (centre == Centre::kPlanet) ok = ComputePlanetPlace(p, planet, q, engine);
    // If no body was asked for, or its place failed, the default centre and field size are kept.
    if (ok) {
      // Hours become codes at 2730 per hour, and % 65520 wraps 24 h to 0. A place at 6.5 h gives
      // code 17745. Declination uses 364 per degree.
      settings.centreRa = static_cast<std::uint16_t>(std::lround(p.ra * 2730.0) % 65520);
      settings.centreDec = static_cast<std::int16_t>(std::lround(p.dec * 364.0));
      settings.fieldSize = 30;
    }
    image = QImage(1000, 700, QImage::Format_RGB32);
    image.fill(Qt::black);
    QtCanvas canvas(image);
    CanvasChartWindow window(canvas, image.width(), image.height());
    state = std::make_unique<ChartState>();
    state->lineHeight = canvas.TextHeight() + 3;
    cats = ChartCatalogues::From(data->catalogues, data->sao.get());
    // Painting fills state->table with the drawn objects that Find and DrawnObjects later read.
    PaintChart(DrawingMode::kRedraw, window, settings, *state, cats, &engine, false, nullptr);
    canvas.Flush();
  }
  // Draws again centred on (ra, dec) codes with a field of `field` degrees.
  void Redraw(std::int32_t ra, std::int32_t dec, double field) {
    // The casts take the codes as given, so callers pass RA within 0..65535 and declination within
    // the int16 range.
    settings.centreRa = static_cast<std::uint16_t>(ra);
    settings.centreDec = static_cast<std::int16_t>(dec);
    settings.fieldSize = field;
    QtCanvas canvas(image);
    CanvasChartWindow window(canvas, image.width(), image.height());
    const BodyEngine engine{*terms, *caches};
    state->bitmapStale = true;
    PaintChart(DrawingMode::kRedraw, window, settings, *state, cats, &engine, false, nullptr);
    canvas.Flush();
  }
  // The first entry of a kind (high byte) and index (-1: any).
  const DrawnObject* Find(std::uint16_t kind, int index = -1) const {
    for (std::size_t i = 0; i < state->table.count; ++i) {
      const DrawnObject& e = state->table.entries[i];
      // Only the high byte of `kind` is compared, so the argument's low byte is expected to be
      // zero.
      if ((e.kind & 0xFF00) == kind && (index < 0 || e.index == index)) return &e;
    }
    return nullptr;
  }

  // Times come from the last paint, and the pointers stay valid only while this host lives.
  IdentifySources Sources() override {
    IdentifySources s;
    s.settings = &settings;
    s.brightStars = data->catalogues.brightStars;
    s.deepSky = data->catalogues.deepSkyObjects;
    s.sao = data->sao.get();
    s.details = &data->details;
    s.bodies = &state->bodies;
    s.terms = terms.get();
    s.caches = caches.get();
    s.universalTime = state->universalTime;
    s.localTime = state->localTime;
    return s;
  }
  const DrawnObjectTable& DrawnObjects() override { return state->table; }
  IdentifyShared& Shared() override { return shared; }
  // The hooks below only record the request or count the call, leaving the chart and image
  // untouched.
  void ToggleTargetMarker(int x, int y) override { markerToggles.push_back({x, y}); }
  void RequestCentre(double ra, double dec) override {
    centreRequested = true;
    centreRa = ra;
    centreDec = dec;
  }
  int TelescopeMode() override { return telescopeMode; }
  std::string ImageViewer() override { return settings.imageViewer.Text(); }
  std::string ImageDir() override { return settings.imageDir.Text(); }
  void Beep() override { ++beeps; }
  void IdentifyClosed() override { ++closed; }

  std::unique_ptr<FixtureData> data;
  Settings settings;
  std::unique_ptr<PlanetaryTerms> terms;
  std::unique_ptr<EpochCaches> caches;
  std::unique_ptr<ChartState> state;
  ChartCatalogues cats;
  QImage image;
  IdentifyShared shared;
  std::vector<std::pair<int, int>> markerToggles;
  bool centreRequested = false;
  double centreRa = 0, centreDec = 0;
  int telescopeMode = 0;
  int beeps = 0, closed = 0;
};

}  // namespace cv::objinfo_test
